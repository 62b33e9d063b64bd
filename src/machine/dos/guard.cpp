// The two messages of the start-up guard (start.S), which refuses a CPU
// older than the 80386 and a memory block too small for SCRSEL.COM. They
// sit right behind the guard's code, low in the image, away from the top
// of a small block, where the stack is.
#define GUARD_TEXT __attribute__((section(".rodata.guard"), used))

extern "C" {

extern const char kOldCpuMessage[] GUARD_TEXT = "SCRSEL: 80386以上のCPUが必要です。\r\n";
extern const unsigned short kOldCpuMessageSize GUARD_TEXT = sizeof kOldCpuMessage - 1;

extern const char kNoMemoryMessage[] GUARD_TEXT = "SCRSEL: メモリが足りません。\r\n";
extern const unsigned short kNoMemoryMessageSize GUARD_TEXT = sizeof kNoMemoryMessage - 1;
}
