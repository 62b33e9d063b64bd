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
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/far.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/bios.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/machine/sim/drivers.cpp
)

# The simulated machine's text formats, the state file's and the trace's,
# with their JSON for the page: for the host scrsel, the browser build,
# the tests and the fuzz targets.
set(SCRSEL_SIM_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/quote.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/hex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/state_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/state_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/state_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/state_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/state_update.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/state_room.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/sim_formats/json.cpp
)

# The Linux program's own units around the simulated machine.
set(SCRSEL_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/host/state_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/host/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/host/same_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/host/inode_flags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/host/write_all.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/host/links.cpp
)
