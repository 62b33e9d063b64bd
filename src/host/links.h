// Paths through symbolic links, followed as the kernel would, but by hand:
// a run that creates a file through a link must know where it ends, to
// check that place first and to remove only what it made.
#ifndef SCRSEL_HOST_LINKS_H
#define SCRSEL_HOST_LINKS_H

#include <string>

// The folder a path names its file in: "." for a bare name.
std::string Folder(const std::string &path);

// The file that path names once every symbolic link on the way is
// followed, the last one too when it points at nothing yet: that is where
// a file created through the link goes, and the link stays. A path that
// cannot name a file (through a file, "m.state/", a loop of links) fails
// with the kernel's reason in *err.
bool FollowLinks(const std::string &path, std::string *target, int *err);

#endif
