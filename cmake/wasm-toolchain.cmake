# Toolchain for the browser build: Debian's clang, lld (wasm-ld) and
# wasi-libc with libc++, making a WebAssembly module for the web page.
# Use:
#   cmake --preset wasm && cmake --build --preset wasm   # -> build/wasm/scrsel.wasm
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

# Platform/WASI.cmake beside this file tells CMake what little there is to
# know about the target.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER clang++)
endif()
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# The compiler checks cannot link a module without main; compiling is enough.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
