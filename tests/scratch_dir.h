// A test with a fresh folder of its own under TMPDIR or /tmp, removed with
// everything in it when the test ends.
#ifndef SCRSEL_TESTS_SCRATCH_DIR_H
#define SCRSEL_TESTS_SCRATCH_DIR_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

class ScratchDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Under TMPDIR where it is set, so that a test run stopped early
        // leaves its folders where its runner removes them.
        const char *tmp = getenv("TMPDIR");
        std::string tmpl =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/scrsel_test.XXXXXX";
        ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { Remove(dir_); }

    // The names in the test's folder or in dir, "." and ".." left out,
    // sorted: readdir gives them in no set order.
    std::vector<std::string> Entries() const { return Entries(dir_); }
    static std::vector<std::string> Entries(const std::string &dir) {
        std::vector<std::string> names;
        if (DIR *d = opendir(dir.c_str())) {
            while (dirent *e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;

  private:
    static void Remove(const std::string &path) {
        if (DIR *d = opendir(path.c_str())) {
            closedir(d);
            for (const std::string &name : Entries(path)) Remove(path + "/" + name);
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }
};

#endif
