# Writes ui/words.json into a C++ source as one string, for src/cli/words.cpp to parse; the build
# runs it whenever the file changes. A file that is not JSON stops the build here.
#   cmake -DWORDS=ui/words.json -DOUT=words_json.cpp -P embed_words.cmake
file(READ "${WORDS}" text)
string(JSON kind ERROR_VARIABLE error TYPE "${text}")
if(error OR NOT kind STREQUAL "OBJECT")
  message(FATAL_ERROR "${WORDS} is not a JSON object: ${error}")
endif()
set(delimiter "words")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${WORDS} holds )${delimiter}\", which would end the C++ string early")
endif()
set(source "// Generated from ui/words.json by src/cli/embed_words.cmake.\n")
string(APPEND source "#include <string_view>\n\nnamespace hm::cli {\n\n")
string(APPEND source "extern const std::string_view kWordsJson = R\"${delimiter}(${text})${delimiter}\";\n")
string(APPEND source "\n}  // namespace hm::cli\n")
file(WRITE "${OUT}" "${source}")
