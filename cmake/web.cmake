# The browser build (configured with emscripten's CMake wrapper by scripts/web). The same game
# libraries as the desktop, two programs: console.js, the headless console for node, and the
# page's bouncefire.js with its data package.

# Its C++ library has coroutines only under std::experimental, which clang 14 warns about.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# Every byte of the page's code crosses a phone's network on the first visit: the game's own
# code is built for size (the program 3 % smaller once compressed; the libraries' inner loops
# keep their speed, and a frame's own work is a small part of one).
option(BF_WEB_FOR_SIZE "Build the page's game code for size" ON)
if(BF_WEB_FOR_SIZE AND CMAKE_BUILD_TYPE STREQUAL "Release")
    add_compile_options(-Os)
    add_link_options(-Os)
endif()
set(BF_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the site is built into")

# SDL2_image's installed package asks for libpng even when it reads PNG with its built-in
# decoder, as here.
add_library(PNG::PNG INTERFACE IMPORTED)

# The static builds of the SDL companions name their targets with -static only.
macro(bf_web_sdl_names)
    foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
        if(NOT TARGET ${lib}::${lib})
            add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
        endif()
    endforeach()
endmacro()

# The page's game reads the font from where the desktop finds it, cut down to the characters
# it can be asked to draw: every text of the scenes and the code is printable ASCII (digits and
# the amounts' K, M, B among them); Latin-1 and the common punctuation stay for names and words
# from elsewhere. The whole font would be two thirds of the data package.
set(BF_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(BF_WEB_FONT_SUBSET ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
find_program(BF_PYFTSUBSET pyftsubset REQUIRED)
add_custom_command(OUTPUT ${BF_WEB_FONT_SUBSET}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
    COMMAND ${BF_PYFTSUBSET} ${BF_WEB_FONT} "--unicodes=U+0020-007E,U+00A0-00FF,U+2010-2027,U+20AC"
            "--layout-features=*" --output-file=${BF_WEB_FONT_SUBSET}
    DEPENDS ${BF_WEB_FONT} VERBATIM)
# The sounds go as IMA ADPCM (tools/adpcm_wav.py): a quarter of the bytes, which PCM would not
# lose to compression.
file(GLOB bf_web_sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.wav)
set(BF_WEB_SOUNDS ${CMAKE_BINARY_DIR}/sounds)
set(bf_web_packed)
foreach(wav ${bf_web_sounds})
    get_filename_component(name ${wav} NAME)
    add_custom_command(OUTPUT ${BF_WEB_SOUNDS}/${name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BF_WEB_SOUNDS}
        COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/adpcm_wav.py ${wav} ${BF_WEB_SOUNDS}/${name}
        DEPENDS ${wav} ${CMAKE_SOURCE_DIR}/tools/adpcm_wav.py VERBATIM)
    list(APPEND bf_web_packed ${BF_WEB_SOUNDS}/${name})
endforeach()
list(APPEND bf_web_packed ${BF_WEB_FONT_SUBSET})
add_custom_target(bf_web_packed DEPENDS ${bf_web_packed})

macro(bf_web_targets)
    # Reads the scripts and scenes straight from the disk through node.
    set_target_properties(bouncefire PROPERTIES OUTPUT_NAME console SUFFIX .js
                          RUNTIME_OUTPUT_DIRECTORY ${BF_WEB_OUT})
    target_link_options(bouncefire PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

    # SDL's audio code calls these, which this emscripten leaves out unless asked. A file keeps
    # the dollar signs of their names away from the build tool's quoting.
    file(WRITE ${CMAKE_BINARY_DIR}/sdl_audio_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
    set(web_srcs ${CMAKE_SOURCE_DIR}/src/frontends/browser/web_main.cpp)
    # The page's JavaScript inside the C++ names its arguments $0, $1, ...
    set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_desktop.cpp ${web_srcs}
                                PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)
    add_executable(bouncefire_page ${web_srcs})
    target_link_libraries(bouncefire_page PRIVATE bf_app bf_platform)
    # scripts/web copies the three files into the site under names that carry their content.
    set_target_properties(bouncefire_page PROPERTIES OUTPUT_NAME bouncefire SUFFIX .js
                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
    target_link_options(bouncefire_page PRIVATE
        -sENVIRONMENT=web -lidbfs.js -sFORCE_FILESYSTEM=1
        "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']"
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_audio_funcs.json"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/data/scenes"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@/data/assets/sprites"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/icon.svg@/data/assets/icon.svg"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/CREDITS.txt@/data/assets/CREDITS.txt"
        "SHELL:--preload-file ${BF_WEB_SOUNDS}@/data/assets/sounds"
        "SHELL:--preload-file ${BF_WEB_FONT_SUBSET}@${BF_WEB_FONT}")
    add_dependencies(bouncefire_page bf_web_packed)
    # The data package changes with the files in it.
    file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
    set_property(TARGET bouncefire_page APPEND PROPERTY LINK_DEPENDS ${web_data} ${bf_web_packed})
endmacro()
