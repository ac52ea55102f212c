# Installing and packaging. `cmake --install` lays out the two programs (the page is packed into
# the window), the desktop entry, the icon in the usual sizes and the AppStream metainfo under the
# prefix. CPack makes a .deb (prefix /usr, dependencies found by dpkg-shlibdeps) and a relocatable
# .tar.gz bundle whose top folder also holds `install-user`, the per-user install step. The
# bundle's folder is what the self-update unpacks into versions/<version>/, so both keep
# bin/hollowmere at the same place.
include(GNUInstallDirs)

set(HOLLOWMERE_RELEASE_DATE "2026-12-14" CACHE STRING "Release date of this version (AppStream)")
set(dist_dir ${PROJECT_SOURCE_DIR}/dist)
set(dist_out ${CMAKE_BINARY_DIR}/dist)

install(TARGETS hollowmere-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT launcher)

if(HOLLOWMERE_WINDOW)
  install(TARGETS hollowmere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT launcher)

  set(HOLLOWMERE_DESKTOP_EXEC hollowmere)
  set(HOLLOWMERE_DESKTOP_ICON ${HOLLOWMERE_APP_ID})
  configure_file(${dist_dir}/hollowmere.desktop.in ${dist_out}/${HOLLOWMERE_APP_ID}.desktop @ONLY)
  configure_file(${dist_dir}/hollowmere.metainfo.xml.in
                 ${dist_out}/${HOLLOWMERE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${dist_out}/${HOLLOWMERE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT launcher)
  install(FILES ${dist_out}/${HOLLOWMERE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT launcher)

  # The icon: the logo's medallion, as SVG and rendered at each usual size.
  set(icon_outputs)
  foreach(size 16 24 32 48 64 128 256 512)
    set(png ${dist_out}/icons/${size}x${size}/${HOLLOWMERE_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_out}/icons/${size}x${size}
      COMMAND ${HOLLOWMERE_RSVG} --width=${size} --height=${size} --output=${png}
              ${HOLLOWMERE_ICON_SVG}
      DEPENDS ${HOLLOWMERE_ICON_SVG}
      COMMENT "icon: ${size}x${size}"
      VERBATIM)
    list(APPEND icon_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT launcher)
  endforeach()
  add_custom_target(hollowmere_icons ALL DEPENDS ${icon_outputs})
  install(FILES ${HOLLOWMERE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${HOLLOWMERE_APP_ID}.svg COMPONENT launcher)
endif()

configure_file(${dist_dir}/install-user.in ${dist_out}/install-user @ONLY)
install(PROGRAMS ${dist_out}/install-user DESTINATION . COMPONENT bundle EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME hollowmere)
set(CPACK_PACKAGE_VENDOR ${HOLLOWMERE_VENDOR})
set(CPACK_PACKAGE_CONTACT "${HOLLOWMERE_VENDOR} <launcher@${HOLLOWMERE_COMMUNITY_HOST}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Launcher of the ${HOLLOWMERE_PRODUCT_NAME} realm")
set(CPACK_PACKAGE_HOMEPAGE_URL ${HOLLOWMERE_SITE_ORIGIN})
set(CPACK_PACKAGE_FILE_NAME hollowmere-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, xdg-utils")
# Packages are for players: a tree that honours the development overrides makes none.
set(CPACK_HOLLOWMERE_DEV_OVERRIDES ${HOLLOWMERE_DEV_OVERRIDES})
# The .deb holds the launcher component only; the bundle adds its install step.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-per-generator.cmake)
include(CPack)
