# The Windows resources of the programs the packages ship (the top CMakeLists.txt includes this
# after ui/, which draws the icon):
# version information from the project's version, the product's icon and the application
# manifest of dist/windows/program.manifest, compiled by the cross windres from
# dist/windows/program.rc.in.
#
#   hollowmere_windows_resources(TARGET DESCRIPTION)
#     TARGET's .exe carries them, with DESCRIPTION as its FileDescription (what Windows shows for
#     the running program) and its own file name as OriginalFilename. Every other program of the
#     build (the suites and their stand-ins) keeps the plain manifest of cmake/windows.cmake.
#
# The icon is the logo's medallion (HOLLOWMERE_ICON_SVG, drawn by ui/), rendered by rsvg-convert
# at each size Windows asks a program for (Explorer's lists and tiles, the taskbar, the title bar,
# at every display scale) and joined into one .ico by icotool; 256 px is kept as PNG inside it, as
# Windows expects of that size.
find_program(HOLLOWMERE_ICOTOOL icotool REQUIRED)

set(HOLLOWMERE_WINDOWS_ICON ${PROJECT_BINARY_DIR}/windows-icon/${HOLLOWMERE_APP_ID}.ico)
set(icon_dir ${PROJECT_BINARY_DIR}/windows-icon)
set(icon_pngs)
set(icon_args)
foreach(size 16 24 32 48 64 256)
  set(png ${icon_dir}/${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${HOLLOWMERE_RSVG} --width=${size} --height=${size} --output=${png}
            ${HOLLOWMERE_ICON_SVG}
    DEPENDS ${HOLLOWMERE_ICON_SVG}
    COMMENT "Windows icon: ${size}x${size}"
    VERBATIM)
  list(APPEND icon_pngs ${png})
  if(size EQUAL 256)
    list(APPEND icon_args --raw=${png})
  else()
    list(APPEND icon_args ${png})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${HOLLOWMERE_WINDOWS_ICON}
  COMMAND ${HOLLOWMERE_ICOTOOL} --create --output=${HOLLOWMERE_WINDOWS_ICON} ${icon_args}
  DEPENDS ${icon_pngs}
  COMMENT "Windows icon: ${HOLLOWMERE_APP_ID}.ico"
  VERBATIM)
add_custom_target(hollowmere_windows_icon DEPENDS ${HOLLOWMERE_WINDOWS_ICON})

set(HOLLOWMERE_PROGRAM_MANIFEST ${PROJECT_SOURCE_DIR}/dist/windows/program.manifest)
set(HOLLOWMERE_PROGRAM_RC ${PROJECT_SOURCE_DIR}/dist/windows/program.rc.in)

function(hollowmere_windows_resources target description)
  set(ICON ${HOLLOWMERE_WINDOWS_ICON})
  set(MANIFEST ${HOLLOWMERE_PROGRAM_MANIFEST})
  set(COMPANY ${HOLLOWMERE_VENDOR})
  set(PRODUCT ${HOLLOWMERE_PRODUCT_NAME})
  set(VERSION ${PROJECT_VERSION})
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} 0)
  list(JOIN numbers , VERSION_COMMAS)
  set(DESCRIPTION ${description})
  # The file name as the build names it (OUTPUT_NAME may be set after this call).
  set(FILE_NAME $<TARGET_FILE_NAME:${target}>)
  set(INTERNAL_NAME $<TARGET_FILE_BASE_NAME:${target}>)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/resources/${target}.rc)
  configure_file(${HOLLOWMERE_PROGRAM_RC} ${rc}.in @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in TARGET ${target})
  target_sources(${target} PRIVATE ${rc})
  # windres leaves no list of what a .rc reads: the icon and the manifest are named here.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
                              "${HOLLOWMERE_WINDOWS_ICON};${HOLLOWMERE_PROGRAM_MANIFEST}")
  add_dependencies(${target} hollowmere_windows_icon)
  set_target_properties(${target} PROPERTIES HOLLOWMERE_PROGRAM_RESOURCES ON)
endfunction()
