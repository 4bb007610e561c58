# The web build (emcmake cmake ... -DCMAKE_PREFIX_PATH=<tools/web-deps.sh's prefix>): the
# game as a page's .js/.wasm pair with its data, and the unit tests as programs for node.
# No threads and no asyncify; C++ exceptions are on, as the file readers catch them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Node 20 rejects the flag emcmake's default emulator passes, and 3.1.6's output needs its
# built-in fetch off and Debian's node modules on its path.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/web-node)

# nf_web_test_options(TARGET): a test program that runs under node on the host's files and
# environment. Compiled and linked with light optimisation: the tests drive the optimised
# libraries, and their own code, optimised fully, took a third longer to build.
function(nf_web_test_options target)
  target_compile_options(${target} PRIVATE -O1)
  target_link_options(${target} PRIVATE -O1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
    --pre-js ${CMAKE_SOURCE_DIR}/cmake/web-node-env.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web-node-env.js)
endfunction()

# nf_web_page(TARGET): the page's program, written with the page into <build>/web: its .js,
# .wasm and .data (the game data and the font, packed). Sound needs SDL's audio helpers kept.
function(nf_web_page target)
  set(page ${CMAKE_BINARY_DIR}/web)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page})
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sINITIAL_MEMORY=33554432
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_nf_state,_nf_ui_center,_nf_world_to_page,_nf_time_scale,_nf_focus,_nf_frame_ms,_nf_screen_waiting,_nf_link_at,_nf_touch_targets,_nf_sound_arrived,_nf_sound_buffer,_nf_watch_state,_nf_watch_speed -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,HEAP16,FS
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-functions.json
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data" "SHELL:--preload-file ${font}@${font}"
    -lidbfs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/PageRuns.pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/PageRuns.pre.js)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data_files})
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
  set(copies)
  foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${page}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${page}/${name}
      DEPENDS ${file})
    list(APPEND copies ${page}/${name})
  endforeach()
  # The icons an install asks for, drawn from the SVG: PNGs at 192 and 512 px, a maskable one
  # (the icon inside the launchers' safe circle on a full square) and Apple's 180 px one.
  find_program(NF_RSVG rsvg-convert REQUIRED)
  set(icons icon-192.png:icon.svg:192 icon-512.png:icon.svg:512 icon-maskable-512.png:icon-maskable.svg:512
    apple-touch-icon.png:icon-maskable.svg:180)
  foreach(icon ${icons})
    string(REPLACE ":" ";" parts ${icon})
    list(GET parts 0 name)
    list(GET parts 1 svg)
    list(GET parts 2 size)
    add_custom_command(OUTPUT ${page}/${name}
      COMMAND ${NF_RSVG} -w ${size} -h ${size} ${CMAKE_SOURCE_DIR}/web/${svg} -o ${page}/${name}
      DEPENDS ${CMAKE_SOURCE_DIR}/web/${svg} ${CMAKE_SOURCE_DIR}/web/icon.svg)
    list(APPEND copies ${page}/${name})
  endforeach()
  add_custom_target(${target}-page ALL DEPENDS ${copies})
endfunction()
