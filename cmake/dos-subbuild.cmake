# SCRSEL.COM built inside a host build, with the DOS toolchain, for the
# host programs that run its bytes in x86emu (the tests, the fuzz target).
# dos_subbuild(TARGET DIR) makes TARGET build it in DIR on every build.
include(ExternalProject)
function(dos_subbuild target dir)
  ExternalProject_Add(${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/dos-toolchain.cmake
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${dir}/SCRSEL.COM ${dir}/DOSRT.COM)
endfunction()
