# The Windows build (the windows preset, cmake/mingw-w64.cmake): its libraries, its runtime
# folder, and the tools that must run on this machine at build time.
#
# Digests and signatures use libgcrypt, linked as DLLs that ship beside the programs (libgcrypt
# and libgpg-error are LGPL); zlib and the compiler's runtime are linked in statically, so the
# programs need no other DLL that Windows does not have.
pkg_check_modules(GCRYPT REQUIRED IMPORTED_TARGET libgcrypt gpg-error)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
add_link_options(-static)
# GCC 12's <typeinfo> defines type_info::operator== inline in C++23, and the static libstdc++
# holds its own out-of-line copy of the same function: both are one definition, so the linker
# may take either.
add_link_options(-Wl,--allow-multiple-definition)
# UTF-16 entry points and no min/max macros from <windows.h>.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

# The programs the packages ship carry their own resources, manifest included
# (cmake/windows-resources.cmake). Every other program of the build (the suites and their
# stand-ins) carries the plain manifest of dist/windows, compiled here once: it runs as the user
# who starts it, and is long-path aware, so that where Windows allows paths past 260 characters
# (Windows 10 and later with long paths switched on) the C runtime's and std::filesystem's calls
# take them. A "\\?\" prefix cannot do that job: this runtime's stat refuses any path with a "?"
# in it. The suites keep the system's ANSI code page rather than UTF-8, so that text handed to a
# narrow Windows call where UTF-16 was due shows as a fault in the tests.
set(manifest_dir ${PROJECT_SOURCE_DIR}/dist/windows)
set(manifest_object ${PROJECT_BINARY_DIR}/long-paths-manifest.o)
execute_process(COMMAND ${CMAKE_RC_COMPILER} -O coff -I ${manifest_dir} ${manifest_dir}/long-paths.rc
                        ${manifest_object}
                RESULT_VARIABLE manifest_failed)
if(manifest_failed)
  message(FATAL_ERROR "${CMAKE_RC_COMPILER} could not compile ${manifest_dir}/long-paths.rc")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest_dir}/long-paths.rc
                                                               ${manifest_dir}/long-paths.manifest)
set(is_program "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
set(has_resources "$<BOOL:$<TARGET_PROPERTY:HOLLOWMERE_PROGRAM_RESOURCES>>")
add_link_options("$<$<AND:${is_program},$<NOT:${has_resources}>>:${manifest_object}>")

# Header-only libraries of this machine, each seen through a folder of its own: /usr/include
# itself must stay off the cross compiler's path (its C library headers are Linux's).
# hollowmere_host_headers(TARGET FOLDER): TARGET's include root holds /usr/include/FOLDER.
function(hollowmere_host_headers target folder)
  find_path(HOLLOWMERE_HOST_${folder} ${folder} PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(root ${PROJECT_BINARY_DIR}/host-headers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${HOLLOWMERE_HOST_${folder}}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()
hollowmere_host_headers(nlohmann_json::nlohmann_json nlohmann)

# Every program lands in one folder with the DLLs, so the tests run from the build as installed
# (the starter, which ships without them, in bin/starter: src/starter).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(HOLLOWMERE_WINDOWS_DLLS)
foreach(dll libgcrypt-20.dll libgpg-error-0.dll)
  find_file(HOLLOWMERE_DLL_${dll} ${dll} PATH_SUFFIXES bin REQUIRED NO_DEFAULT_PATH
            PATHS ${CMAKE_FIND_ROOT_PATH})
  configure_file(${HOLLOWMERE_DLL_${dll}} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll} COPYONLY)
  list(APPEND HOLLOWMERE_WINDOWS_DLLS ${HOLLOWMERE_DLL_${dll}})
endforeach()
# Their licence notices ship beside them: Debian's copyright file of each library (its authors,
# and the LGPL 2.1 or later as its licence) and the text of the LGPL 2.1, which those files only
# point to on a Debian system.
set(HOLLOWMERE_WINDOWS_NOTICES)
foreach(entry "libgcrypt-copyright.txt|doc/libgcrypt-mingw-w64-dev/copyright"
              "libgpg-error-copyright.txt|doc/libgpg-error-mingw-w64-dev/copyright"
              "LGPL-2.1.txt|common-licenses/LGPL-2.1")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 from)
  find_file(HOLLOWMERE_NOTICE_${name} ${from} PATHS /usr/share REQUIRED NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  configure_file(${HOLLOWMERE_NOTICE_${name}} ${PROJECT_BINARY_DIR}/notices/${name} COPYONLY)
  list(APPEND HOLLOWMERE_WINDOWS_NOTICES ${PROJECT_BINARY_DIR}/notices/${name})
endforeach()

# The window (src/window) hosts WebView2, through the SDK that scripts/setup restores from its one
# pinned NuGet package: WebView2.h to compile against (its include of EventToken.h is the mingw
# headers' eventtoken.h, named through a folder of this build), and WebView2Loader.dll, which
# ships beside the programs and finds the runtime Windows has.
if(HOLLOWMERE_WINDOW)
  set(HOLLOWMERE_WEBVIEW2_SDK ${PROJECT_SOURCE_DIR}/build/webview2-sdk/package CACHE PATH
      "The Microsoft.Web.WebView2 package folder (scripts/setup restores it there)")
  set(webview2_native ${HOLLOWMERE_WEBVIEW2_SDK}/build/native)
  if(NOT EXISTS ${webview2_native}/include/WebView2.h OR
     NOT EXISTS ${webview2_native}/x64/WebView2Loader.dll)
    message(FATAL_ERROR "No WebView2 SDK in ${HOLLOWMERE_WEBVIEW2_SDK} (HOLLOWMERE_WEBVIEW2_SDK): "
                        "scripts/setup restores it")
  endif()
  set(webview2_compat ${PROJECT_BINARY_DIR}/webview2-compat)
  file(WRITE ${webview2_compat}/EventToken.h "#include <eventtoken.h>\n")
  add_library(hollowmere_webview2 INTERFACE IMPORTED GLOBAL)
  target_include_directories(hollowmere_webview2 SYSTEM INTERFACE ${webview2_native}/include
                                                                   ${webview2_compat})
  configure_file(${webview2_native}/x64/WebView2Loader.dll
                 ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/WebView2Loader.dll COPYONLY)
  list(APPEND HOLLOWMERE_WINDOWS_DLLS ${webview2_native}/x64/WebView2Loader.dll)
  # The loader's licence (its copyright notice must travel with it) and the package's notices.
  foreach(notice LICENSE NOTICE)
    configure_file(${HOLLOWMERE_WEBVIEW2_SDK}/${notice}.txt
                   ${PROJECT_BINARY_DIR}/notices/WebView2Loader-${notice}.txt COPYONLY)
    list(APPEND HOLLOWMERE_WINDOWS_NOTICES
                ${PROJECT_BINARY_DIR}/notices/WebView2Loader-${notice}.txt)
  endforeach()
endif()

# The login patch builder (StormLib) and the dev realm (cpp-httplib, OpenSSL) run on this
# machine: a build of this same tree for Linux, in build/windows/host, makes them on every build
# of the Windows tree (a no-op when nothing changed); the windows-release preset uses the same
# one (build the two trees one after the other). They reach the rest of the build as imported
# programs under their usual target names.
include(ExternalProject)
set(HOLLOWMERE_HOST_DIR ${PROJECT_BINARY_DIR}/host CACHE PATH
    "The build for this machine that makes the build-time tools")
set(host_loginpatch ${HOLLOWMERE_HOST_DIR}/tools/loginpatch/hollowmere-loginpatch)
set(host_realm ${HOLLOWMERE_HOST_DIR}/tools/realm/hollowmere-realm)
ExternalProject_Add(hollowmere_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${HOLLOWMERE_HOST_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DHOLLOWMERE_WINDOW=OFF -DHOLLOWMERE_TESTS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target hollowmere-loginpatch hollowmere-realm
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_loginpatch} ${host_realm}
  INSTALL_COMMAND ""
  STAMP_DIR ${PROJECT_BINARY_DIR}/host-stamp
  TMP_DIR ${PROJECT_BINARY_DIR}/host-stamp)
foreach(tool loginpatch realm)
  add_executable(hollowmere-${tool} IMPORTED GLOBAL)
  set_target_properties(hollowmere-${tool} PROPERTIES IMPORTED_LOCATION ${host_${tool}})
  add_dependencies(hollowmere-${tool} hollowmere_host_tools)
endforeach()

# The tests' throwaway Wine prefix (tests/windows) and the dev realm's TLS folder whose CA it
# trusts; the realm folders of the tests take their TLS files from there (tools/realm).
set(HOLLOWMERE_WINE_DIR ${PROJECT_BINARY_DIR}/wine)
set(HOLLOWMERE_WINE_REALM_TLS ${HOLLOWMERE_WINE_DIR}/realm/tls)
