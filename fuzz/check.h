// CHECK for the fuzz targets: a property that does not hold stops the run
// as a crash, which libFuzzer reports and keeps the input of.
#ifndef SCRSEL_FUZZ_CHECK_H
#define SCRSEL_FUZZ_CHECK_H

#include <stdlib.h>

#include <cstdio>

#define CHECK(cond)                                                                 \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            abort();                                                                \
        }                                                                           \
    } while (0)

#endif
