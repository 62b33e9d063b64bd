// main of SCRSEL.COM, which the start-up calls: the core's entry itself.
#include "front/main.h"

int main(int argc, char *argv[]) { return ScrselMain(argc, argv); }
