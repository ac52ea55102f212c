# Each folder of src/ is one layer with an include root of its own: a folder in the build tree
# holding only a link named after the layer. A target sees the headers of the layers whose roots
# it is given (its own and those it links), so an include of any other layer fails to build.

# hollowmere_include_root(NAME OUT): makes the root of src/NAME and stores its path in OUT.
function(hollowmere_include_root name out)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# hollowmere_layer(NAME SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...]): the static library
# hollowmere_NAME built from src/NAME with its include root.
function(hollowmere_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS")
  hollowmere_include_root(${name} root)
  add_library(hollowmere_${name} STATIC ${arg_SOURCES})
  target_include_directories(hollowmere_${name} PUBLIC ${root})
  target_link_libraries(hollowmere_${name} PUBLIC ${arg_PUBLIC_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
endfunction()
