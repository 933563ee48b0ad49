# The browser build (configured with emscripten's CMake wrapper by scripts/web). The same game
# libraries as the desktop, two programs: console.js, the headless console for node, and the
# page's bouncefire.js with its data package.

add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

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

macro(bf_web_targets)
    # Reads the scripts and scenes straight from the disk through node.
    set_target_properties(bouncefire PROPERTIES OUTPUT_NAME console SUFFIX .js)
    target_link_options(bouncefire PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
endmacro()
