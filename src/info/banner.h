// The banner: the three lines that open both the help screen and the
// report.
#ifndef SCRSEL_INFO_BANNER_H
#define SCRSEL_INFO_BANNER_H

// The name and version, the maker's line and an empty line, on standard
// output.
void PutBanner();

#endif
