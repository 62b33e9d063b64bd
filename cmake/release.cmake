# The release for PC-98 users: SCRSEL.COM of this build, with the manuals
# (docs/manual/), as LZH and ZIP archives and 2HD floppy images in
# SCRSEL_RELEASE_DIR. scripts/release does the packing; this build only
# hands it the program. cmake --workflow --preset release.
add_custom_target(release ALL
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/release ${CMAKE_BINARY_DIR}/SCRSEL.COM ${SCRSEL_RELEASE_DIR}
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
  COMMENT "Release in ${SCRSEL_RELEASE_DIR}"
  VERBATIM)
add_dependencies(release scrsel_com)
