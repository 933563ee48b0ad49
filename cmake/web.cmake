# The browser build (configured with emscripten's CMake wrapper by scripts/web). The same game
# libraries as the desktop, two programs: console.js, the headless console for node, and the
# page's bouncefire.js with its data package.

# Its C++ library has coroutines only under std::experimental, which clang 14 warns about.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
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

# The page's game reads the font from where the desktop finds it.
set(BF_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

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
    set_target_properties(bouncefire_page PROPERTIES OUTPUT_NAME bouncefire SUFFIX .js
                          RUNTIME_OUTPUT_DIRECTORY ${BF_WEB_OUT})
    target_link_options(bouncefire_page PRIVATE
        -sENVIRONMENT=web -lidbfs.js -sFORCE_FILESYSTEM=1
        "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']"
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_audio_funcs.json"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/data/scenes"
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/data/assets"
        "SHELL:--preload-file ${BF_WEB_FONT}@${BF_WEB_FONT}")
    # The data package changes with the files in it.
    file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
    set_property(TARGET bouncefire_page APPEND PROPERTY LINK_DEPENDS ${web_data})
endmacro()
