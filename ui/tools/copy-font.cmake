# cmake -DFROM=<font in node_modules> -DTO=<page font> -P copy-font.cmake
# Copies one pinned font file into the page, or stops the build saying how to get the fonts.
if(NOT EXISTS "${FROM}")
  message(FATAL_ERROR
    "The page's fonts are missing: ${FROM} does not exist.\n"
    "They come from the pinned @fontsource packages; run scripts/setup (or `npm ci` at the "
    "repository root) and build again.")
endif()
get_filename_component(dir "${TO}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(COPY_FILE "${FROM}" "${TO}" ONLY_IF_DIFFERENT)
