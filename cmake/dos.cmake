# SCRSEL.COM: the core and the real MS-DOS backend with its small run-time
# (src/machine/dos), built with cmake/dos-toolchain.cmake and linked by dos-com.ld into
# a flat .COM image; bench/size shows where its bytes go.

# The run-time and the calls that need more than one instruction are
# hand-written 16-bit assembly (.code16: no operand-size prefixes but where
# a 32-bit register is meant); they follow the compiled code's conventions
# (-mregparm=3, CALLL/RETL, EBX ESI EDI EBP kept). platform.cpp keeps the
# one-instruction operations, which LTO inlines into their callers.
enable_language(ASM)
set(SCRSEL_DOS_SRC ${CMAKE_CURRENT_LIST_DIR}/../src)
set(SCRSEL_DOS_BACKEND ${SCRSEL_DOS_SRC}/machine/dos)
# The run-time proper, which the test image DOSRT.COM holds too: start-up
# with its guard, output and string functions.
set(SCRSEL_DOS_CRT
  ${SCRSEL_DOS_BACKEND}/start.S
  ${SCRSEL_DOS_BACKEND}/guard.cpp
  ${SCRSEL_DOS_BACKEND}/output.S
  ${SCRSEL_DOS_BACKEND}/string.S
)
set(SCRSEL_DOS_RUNTIME
  ${SCRSEL_DOS_CRT}
  ${SCRSEL_DOS_BACKEND}/intr.S
  ${SCRSEL_DOS_BACKEND}/platform.cpp
)

# Code generation for size; what each flag saves is in docs/size.md.
set(SCRSEL_DOS_CODE_FLAGS
  -Oz
  -flto
  -mregparm=3
  -mpreferred-stack-boundary=2
  -malign-data=abi
  -fomit-frame-pointer
  -fno-expensive-optimizations
  -flive-range-shrinkage
  --param=uninlined-function-insns=0
  -mtune=pentium
  -fno-rerun-cse-after-loop
)

# The program's entry, beside the Linux program's and the browser build's.
add_executable(scrsel_com ${SCRSEL_CORE_SOURCES} ${SCRSEL_DOS_RUNTIME} ${SCRSEL_DOS_SRC}/dos/main.cpp)
set_target_properties(scrsel_com PROPERTIES OUTPUT_NAME scrsel.elf)
# Our <string.h> comes before any other: the host's C library has no 16-bit
# headers.
target_include_directories(scrsel_com PRIVATE ${SCRSEL_DOS_BACKEND}/include ${SCRSEL_DOS_SRC})
target_compile_options(scrsel_com PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=CP932 ${SCRSEL_DOS_CODE_FLAGS}>
  -Wall -Wextra -Werror)
set(SCRSEL_DOS_LINK_OPTIONS
  ${SCRSEL_DOS_CODE_FLAGS}
  -T ${CMAKE_CURRENT_LIST_DIR}/dos-com.ld
  -Wl,--gc-sections
  -Wl,--orphan-handling=error
  -Wl,--build-id=none
  -Wl,--no-warn-rwx-segments)
target_link_options(scrsel_com PRIVATE
  ${SCRSEL_DOS_LINK_OPTIONS}
  -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/scrsel.map)
set_property(TARGET scrsel_com APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dos-com.ld)

# The loadable sections as they stand from 0100h on: the .COM file.
add_custom_command(TARGET scrsel_com POST_BUILD
  COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:scrsel_com> ${CMAKE_BINARY_DIR}/SCRSEL.COM
  BYPRODUCTS ${CMAKE_BINARY_DIR}/SCRSEL.COM
  COMMENT "SCRSEL.COM")

# commands.json beside SCRSEL.COM: its command list (src/front/command_list.h)
# as data for the web page and the tests (tools/command_table.cpp). The tool
# is compiled with the host's compiler and runs here; it links nothing of
# the program.
find_program(SCRSEL_HOST_CXX NAMES c++ g++ clang++ REQUIRED
  DOC "the host's C++ compiler, for the build's own tool")
set(SCRSEL_COMMAND_TABLE ${CMAKE_BINARY_DIR}/command_table)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/commands.json
  COMMAND ${SCRSEL_HOST_CXX} -std=c++17 -O1 -Wall -Wextra -Wshadow -Wconversion -Werror
          -MD -MF ${SCRSEL_COMMAND_TABLE}.d -MT ${CMAKE_BINARY_DIR}/commands.json -I${SCRSEL_DOS_SRC}
          -o ${SCRSEL_COMMAND_TABLE} ${CMAKE_CURRENT_LIST_DIR}/../tools/command_table.cpp
  COMMAND ${SCRSEL_COMMAND_TABLE} ${CMAKE_BINARY_DIR}/commands.json
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tools/command_table.cpp
  DEPFILE ${SCRSEL_COMMAND_TABLE}.d
  BYPRODUCTS ${SCRSEL_COMMAND_TABLE}
  COMMENT "commands.json")
add_custom_target(command_table ALL DEPENDS ${CMAKE_BINARY_DIR}/commands.json)

# DOSRT.COM, for the host tests only (tests/dos_x86emu.h runs it): the
# run-time with every string function kept and a main that returns at once.
add_executable(dos_runtime_image ${SCRSEL_DOS_CRT} ${CMAKE_CURRENT_LIST_DIR}/../tests/dos_image_main.S)
set_target_properties(dos_runtime_image PROPERTIES OUTPUT_NAME dosrt.elf)
target_compile_options(dos_runtime_image PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=CP932>
  -Wall -Wextra -Werror)
target_link_options(dos_runtime_image PRIVATE ${SCRSEL_DOS_LINK_OPTIONS})
set_property(TARGET dos_runtime_image APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dos-com.ld)
add_custom_command(TARGET dos_runtime_image POST_BUILD
  COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:dos_runtime_image> ${CMAKE_BINARY_DIR}/DOSRT.COM
  BYPRODUCTS ${CMAKE_BINARY_DIR}/DOSRT.COM
  COMMENT "DOSRT.COM")

# The size budget, a test of the DOS build (ctest --test-dir build-dos): it
# fails when the .COM has outgrown the budget, and the file is still there
# to run and to measure.
enable_testing()
add_test(NAME scrsel_com_size_budget
  COMMAND ${CMAKE_COMMAND} -DCOM=${CMAKE_BINARY_DIR}/SCRSEL.COM
          -DBUDGET_FILE=${CMAKE_CURRENT_LIST_DIR}/size-budget.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/dos-size-budget.cmake)

# cmake --build build-dos --target size: where the bytes go.
add_custom_target(size
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../bench/size $<TARGET_FILE:scrsel_com> ${CMAKE_BINARY_DIR}/SCRSEL.COM
  DEPENDS scrsel_com
  USES_TERMINAL)
