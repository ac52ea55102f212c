# Run by the windows-packages target (cmake/windows-packaging.cmake): lays out the per-user
# install in a stage folder (the starter at the top, the version's files in versions\<version>,
# the DLLs built here stripped like the programs), makes the installer from it with makensis and
# the .zip from the version folder.
if(DEV_OVERRIDES)
  message(FATAL_ERROR "This build honours HOLLOWMERE_ORIGIN and the other development overrides; "
                      "make packages from a release build (cmake --preset windows-release).")
endif()

set(name hollowmere-${VERSION}-windows-x86_64)
set(install_root ${STAGE_DIR}/install)
set(version_dir ${install_root}/versions/${VERSION})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}:\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${OUT_DIR} ${STAGE_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --strip --component launcher --prefix ${version_dir})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --strip --component starter --prefix ${install_root})
file(GLOB dlls ${version_dir}/*.dll)
# Microsoft's WebView2Loader.dll ships as it came: it is signed, and stripping would break that.
list(FILTER dlls EXCLUDE REGEX "/WebView2Loader\\.dll$")
run(${STRIP} --strip-unneeded ${dlls})

# The product names the install folder, the shortcuts and the installed apps' entry.
string(REGEX MATCHALL "[0-9]+" numbers ${VERSION})
list(APPEND numbers 0 0 0 0)
list(SUBLIST numbers 0 4 numbers)
list(JOIN numbers . version_quad)
run(${MAKENSIS} -V2 -DPRODUCT=${PRODUCT} -DPUBLISHER=${PUBLISHER} -DAPP_ID=${APP_ID}
    -DVERSION=${VERSION} -DVERSION_QUAD=${version_quad} -DTERMINAL_STARTER=${TERMINAL_STARTER}
    -DWINDOW_STARTER=${WINDOW_STARTER} -DICON=${ICON} -DSTAGE=${install_root}
    -DOUTFILE=${OUT_DIR}/${name}-setup.exe ${NSIS_SCRIPT})

# The .zip: the version folder's files inside one top folder, as the Linux bundle holds its own.
file(COPY ${version_dir}/ DESTINATION ${STAGE_DIR}/zip/${name})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT_DIR}/${name}.zip --format=zip ${name}
                WORKING_DIRECTORY ${STAGE_DIR}/zip COMMAND_ERROR_IS_FATAL ANY)
