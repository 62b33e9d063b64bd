# Toolchain for SCRSEL.COM: this machine's g++ generating 16-bit real-mode
# code for the 386 (-m16), freestanding, linked by our own script into a
# flat .COM image. Use:
#   cmake -S . -B build-dos --toolchain cmake/dos-toolchain.cmake
#   cmake --build build-dos          # -> build-dos/SCRSEL.COM
set(CMAKE_SYSTEM_NAME MSDOS)
set(CMAKE_SYSTEM_PROCESSOR i386)

# Platform/MSDOS.cmake beside this file tells CMake what little there is to
# know about the target.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER g++)
endif()

# The hand-written 16-bit code (.S, preprocessed) goes through the same
# driver; -m16 makes it a 32-bit ELF object.
if(NOT CMAKE_ASM_COMPILER)
  set(CMAKE_ASM_COMPILER ${CMAKE_CXX_COMPILER})
endif()
set(CMAKE_ASM_FLAGS_INIT "-m16")

# The compiler checks cannot link a hosted test program; compiling is enough.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# What the target is, for every translation unit, checks included. Size and
# optimisation flags are in dos.cmake.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -ffreestanding -fno-pic -fno-pie -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector -fno-asynchronous-unwind-tables -fno-unwind-tables")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -nostartfiles -static -no-pie")

# Headers and libraries of the host are of no use to the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
