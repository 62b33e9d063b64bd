// A test with a fresh folder of its own under /tmp, removed with everything
// in it when the test ends.
#ifndef SCRSEL_TESTS_SCRATCH_DIR_H
#define SCRSEL_TESTS_SCRATCH_DIR_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

class ScratchDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/scrsel_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { Remove(dir_); }

    // The names in the folder, "." and ".." left out.
    std::vector<std::string> Entries() const { return Names(dir_); }

    std::string dir_;

  private:
    static std::vector<std::string> Names(const std::string &dir) {
        std::vector<std::string> names;
        if (DIR *d = opendir(dir.c_str())) {
            while (dirent *e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(d);
        }
        return names;
    }

    static void Remove(const std::string &path) {
        if (DIR *d = opendir(path.c_str())) {
            closedir(d);
            for (const std::string &name : Names(path)) Remove(path + "/" + name);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }
};

#endif
