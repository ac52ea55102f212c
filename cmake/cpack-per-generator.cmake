# Read by CPack once per generator: the .deb installs under /usr without the per-user install
# step; the .tar.gz bundle is relative to its own top folder and carries that step. A build tree
# that honours the development overrides (the dev and asan presets) makes no package: a player's
# program must take its site from the build alone.
if(CPACK_HOLLOWMERE_DEV_OVERRIDES)
  message(FATAL_ERROR "This build honours HOLLOWMERE_ORIGIN and the other development overrides; "
                      "make packages from a release build (cmake --preset release).")
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL launcher)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
  set(CPACK_COMPONENTS_ALL launcher bundle)
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
