// The resident 30-line drivers: presence tests and TT-API's mode selections.
#ifndef SCRSEL_MACHINE_DRIVERS_H
#define SCRSEL_MACHINE_DRIVERS_H

// 1 when the driver answers its presence query now, else 0. Each call asks
// afresh.
int isExist30bios();
int isExistTT();
int isExistXS();

// TT-API's standard and extended text modes. Only when the probe found
// TT-API: 1 if the driver was asked, 0 (and no call) otherwise.
int SetStandardMode();
int SetExtendedMode();

// TT-API's 30-line setting, asked unconditionally; callers test bExistTT.
void SetTTline30();

// The key that every TT-API call carries in BX.
const unsigned short kTtApiKey = 0x5454;

// The text of 30BIOS's detection query, which a resident 30BIOS changes in
// the caller's buffer.
const char kBios30DetectText[] = "30BIOS_EXIST=0";

#endif
