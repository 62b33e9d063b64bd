// Shared test helpers: a clean machine and clean globals for each test, a
// whole invocation of scrsel, and the call log in a readable short form.
#ifndef SCRSEL_TESTS_SIM_FIXTURE_H
#define SCRSEL_TESTS_SIM_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/main.h"
#include "machine/sim/control.h"
#include "test_text.h"

// The default machine and every global of the program as at load.
void ResetAll();

// Runs scrsel with these arguments after the program name; returns the exit
// status.
int RunScrsel(const std::vector<std::string> &args);

// Each logged operation as a short token ("get", "scrn(0c,32)", "pal(1)",
// "enable", "std", "ext", "tt30", "ttq", "dos25", "dos30", "clear", "err",
// "out(07)", ...), space-separated, from op number `from` on.
std::string Tokens(size_t from = 0);

// The operations of the start-up probe: two peeks and the TT-API query.
const size_t kProbeOps = 3;

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetAll(); }
};

#endif
