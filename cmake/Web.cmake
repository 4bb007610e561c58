# The web build (emcmake cmake ... -DCMAKE_PREFIX_PATH=<tools/web-deps.sh's prefix>): the
# game as a page's .js/.wasm pair with its data, and the unit tests as programs for node.
# No threads and no asyncify; C++ exceptions are on, as the file readers catch them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Node 20 rejects the flag emcmake's default emulator passes, and 3.1.6's output needs its
# built-in fetch off and Debian's node modules on its path.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/web-node)

# nf_web_test_options(TARGET): a test program that runs under node on the host's files and
# environment. Linked with light optimisation: nearly a hundred of them are linked per build.
function(nf_web_test_options target)
  target_link_options(${target} PRIVATE -O1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
    --pre-js ${CMAKE_SOURCE_DIR}/cmake/web-node-env.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web-node-env.js)
endfunction()
