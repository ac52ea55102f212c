# Installing and packaging on Windows. A version folder holds the window, the terminal front
# end, the DLLs they load and the DLLs' licence notices (component launcher: what `cmake --install`
# lays out, and what the self-update unpacks into versions\<version>); the starters of the window
# and the terminal (component starter, installed only when asked for) sit at the top of a per-user
# install. The windows-packages target makes, in <build>/packages:
#   hollowmere-<version>-windows-x86_64-setup.exe   the per-user installer (dist/windows/installer.nsi)
#   hollowmere-<version>-windows-x86_64.zip         the version folder's files in one top folder
# from a build that ignores the development overrides (the windows-release preset), as CPack does
# on Linux.
find_program(HOLLOWMERE_MAKENSIS makensis REQUIRED)

# The window is in every players' build; a tree configured without it (the benchmarks') packs
# the rest.
set(programs hollowmere-cli)
if(HOLLOWMERE_WINDOW)
  list(PREPEND programs hollowmere)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION . COMPONENT launcher)
install(FILES ${HOLLOWMERE_WINDOWS_DLLS} ${HOLLOWMERE_WINDOWS_NOTICES} DESTINATION .
        COMPONENT launcher)
install(TARGETS hollowmere-starter hollowmere-window-starter RUNTIME DESTINATION .
        COMPONENT starter EXCLUDE_FROM_ALL)

add_custom_target(windows-packages
  COMMAND ${CMAKE_COMMAND}
          -DBUILD_DIR=${PROJECT_BINARY_DIR}
          -DOUT_DIR=${PROJECT_BINARY_DIR}/packages
          -DSTAGE_DIR=${PROJECT_BINARY_DIR}/package-stage
          -DSTRIP=${CMAKE_STRIP}
          -DNSIS_SCRIPT=${PROJECT_SOURCE_DIR}/dist/windows/installer.nsi
          -DMAKENSIS=${HOLLOWMERE_MAKENSIS}
          -DDEV_OVERRIDES=${HOLLOWMERE_DEV_OVERRIDES}
          -DPRODUCT=${HOLLOWMERE_PRODUCT_NAME}
          -DAPP_ID=${HOLLOWMERE_APP_ID}
          -DVERSION=${PROJECT_VERSION}
          -DPUBLISHER=${HOLLOWMERE_VENDOR}
          -DTERMINAL_STARTER=$<TARGET_FILE_NAME:hollowmere-starter>
          -DWINDOW_STARTER=$<TARGET_FILE_NAME:hollowmere-window-starter>
          -DICON=${HOLLOWMERE_WINDOWS_ICON}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows-packages.cmake
  COMMENT "Windows installer and .zip"
  VERBATIM)
add_dependencies(windows-packages ${programs} hollowmere-starter hollowmere-window-starter)
