# The core: the same sources for SCRSEL.COM and for the host scrsel.
set(SCRSEL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/front/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/front/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/front/help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/front/packed_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/info/banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/tt_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/presence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/front/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/display/primitives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/display/recipes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/info/report.cpp
)

# The simulated PC-9821 behind the platform door, with the host's formatter:
# for the host scrsel, the browser build and the fuzz targets.
set(SCRSEL_SIM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/bios.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/drivers.cpp
)
