// SCRSEL_OUT_OF_LINE: keeps a small routine a call in SCRSEL.COM, where
// the compiler would copy it into each caller. Why and where: docs/size.md.
#ifndef SCRSEL_MACHINE_OUT_OF_LINE_H
#define SCRSEL_MACHINE_OUT_OF_LINE_H

#define SCRSEL_OUT_OF_LINE __attribute__((noinline))

#endif
