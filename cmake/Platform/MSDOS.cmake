# MS-DOS as a CMake platform: only static executables of our own making, no
# shared libraries, no system search paths.
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
set(CMAKE_EXECUTABLE_SUFFIX "")
