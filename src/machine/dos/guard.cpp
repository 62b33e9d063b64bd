// The two messages of the start-up guard (start.S), which refuses a CPU
// older than the 80386 and a memory block too small for SCRSEL.COM. They
// sit right behind the guard's code, low in the image, away from the top
// of a small block, where the stack is. Each has a section of its own, so
// that the linker script can give the guard its length (without the NUL)
// as a symbol, which the guard loads as an immediate.
#define GUARD_TEXT(name) __attribute__((section(".rodata.guard." name), used))

extern "C" {

extern const char kOldCpuMessage[] GUARD_TEXT("old_cpu") = "SCRSEL: 80386以上のCPUが必要です。\r\n";

extern const char kNoMemoryMessage[] GUARD_TEXT("no_memory") = "SCRSEL: メモリが足りません。\r\n";
}
