# The browser build: the core on the simulated PC-9821, with the state
# and trace formats (src/sim_formats/), as one WebAssembly module
# (scrsel.wasm) that web/page/simulator.js runs. Built with
# cmake/wasm-toolchain.cmake (the wasm
# preset).
#
# clang has no -fexec-charset=CP932: the core's sources go through
# cp932-literals (tools/cp932_literals.cpp, built here with the host's
# compiler and iconv), which gives their literals the CP932 bytes that GCC
# stores in the other builds.
find_program(SCRSEL_HOST_CXX NAMES c++ g++ clang++ REQUIRED
  DOC "the host's C++ compiler, for the build's own tool")
set(CP932_LITERALS ${CMAKE_BINARY_DIR}/cp932-literals)
add_custom_command(OUTPUT ${CP932_LITERALS}
  COMMAND ${SCRSEL_HOST_CXX} -std=c++17 -O1 -Wall -Wextra -Werror
          -o ${CP932_LITERALS} ${PROJECT_SOURCE_DIR}/tools/cp932_literals.cpp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/cp932_literals.cpp
  COMMENT "Building cp932-literals for the host")

set(WASM_CORE_SOURCES)
foreach(source ${SCRSEL_CORE_SOURCES})
  get_filename_component(source ${source} REALPATH)
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
  set(copy ${CMAKE_BINARY_DIR}/cp932/${name})
  get_filename_component(folder ${copy} DIRECTORY)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CP932_LITERALS} ${source} ${copy}
    DEPENDS ${CP932_LITERALS} ${source}
    COMMENT "CP932 literals: ${name}")
  list(APPEND WASM_CORE_SOURCES ${copy})
endforeach()

add_executable(scrsel
  ${WASM_CORE_SOURCES}
  ${SCRSEL_SIM_SOURCES}
  ${SCRSEL_SIM_FORMATS_SOURCES}
  ${PROJECT_SOURCE_DIR}/src/browser/command_tail.cpp
  ${PROJECT_SOURCE_DIR}/src/browser/main.cpp
)
target_include_directories(scrsel PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(scrsel PRIVATE ${SCRSEL_WARNINGS} -Oz -flto -fno-exceptions -fno-rtti)
# A module with no main of its own: the page calls its exports (a WASI
# "reactor", whose _initialize runs the constructors). Nothing prints a
# floating-point number: libc's printf without them.
target_link_options(scrsel PRIVATE -mexec-model=reactor -flto -lc-printscan-no-floating-point
  -Wl,--gc-sections -Wl,--strip-all)

# Binaryen's optimizer (Debian's binaryen, which scripts/setup installs)
# takes the linked module down by about 1,700 bytes with brotli. clang's
# driver already runs a wasm-opt that it finds on PATH, at the link's -O
# level (-Os); this second pass is the one that counts, with its flags
# named: -Oz until nothing more shrinks, and the knowledge that nothing
# lives below address 1024, where wasm-ld starts the data, so that
# constant offsets go into the loads and stores themselves.
find_program(SCRSEL_WASM_OPT wasm-opt REQUIRED DOC "Binaryen's wasm-opt")
add_custom_command(TARGET scrsel POST_BUILD
  COMMAND ${SCRSEL_WASM_OPT} -Oz --converge --low-memory-unused
          $<TARGET_FILE:scrsel> -o $<TARGET_FILE:scrsel>
  COMMENT "wasm-opt: scrsel.wasm")
