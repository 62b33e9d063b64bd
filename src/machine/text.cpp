// PutText of machine/platform.h, over the backend's FPrint.
#include "machine/platform.h"

void PutText(const char *text) { FPrint(kStdout, "%s", text); }
