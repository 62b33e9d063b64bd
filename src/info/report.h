// The system information report of command i.
#ifndef SCRSEL_INFO_REPORT_H
#define SCRSEL_INFO_REPORT_H

// Writes the report to standard output; reads only, and returns 0.
int GetInformation();

#endif
