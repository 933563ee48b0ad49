# Box2D 2.4, compiled with the game from Debian's source package in every build (the desktop,
# the browser, the sanitizers'), so that both run the same code with the same flags: no fused
# multiply-adds, its rotations' sine and cosine the engine's own (box2d/portable_trig.h), and its
# self-timing, which nothing reads, replaced by box2d/b2_timer.cpp. Box2D's own files are used
# as Debian ships them. scripts/setup unpacks the source into the cache.
set(bf_cache_home "$ENV{XDG_CACHE_HOME}")
if(NOT bf_cache_home)
    set(bf_cache_home "$ENV{HOME}/.cache")
endif()
file(GLOB bf_box2d_found LIST_DIRECTORIES true "${bf_cache_home}/bouncefire/box2d-*")
set(bf_box2d_newest "${bf_cache_home}/bouncefire/box2d-VERSION")
if(bf_box2d_found)
    list(SORT bf_box2d_found COMPARE NATURAL ORDER DESCENDING)
    list(GET bf_box2d_found 0 bf_box2d_newest)
endif()
set(BF_BOX2D_SOURCE "${bf_box2d_newest}" CACHE PATH "Box2D's unpacked Debian source package")
if(NOT EXISTS "${BF_BOX2D_SOURCE}/include/box2d/box2d.h")
    message(FATAL_ERROR "Box2D's source package is not at '${BF_BOX2D_SOURCE}': run scripts/setup, "
                        "or give -DBF_BOX2D_SOURCE=DIR")
endif()

# Read before every file of Box2D and of the game.
set(BF_PORTABLE_TRIG ${CMAKE_SOURCE_DIR}/cmake/box2d/portable_trig.h)

file(GLOB_RECURSE bf_box2d_srcs ${BF_BOX2D_SOURCE}/src/*.cpp)
list(FILTER bf_box2d_srcs EXCLUDE REGEX "/b2_timer\\.cpp$")
add_library(bf_box2d STATIC ${bf_box2d_srcs} ${CMAKE_SOURCE_DIR}/cmake/box2d/b2_timer.cpp)
target_include_directories(bf_box2d SYSTEM PUBLIC ${BF_BOX2D_SOURCE}/include)
target_include_directories(bf_box2d PRIVATE ${BF_BOX2D_SOURCE}/src)
# Its assertions stay on in every build, as in Debian's own library: they are what stops a body
# being made or moved inside a contact callback. Its warnings are not ours to mend.
target_compile_options(bf_box2d PRIVATE -include ${BF_PORTABLE_TRIG} -UNDEBUG -w)
add_library(box2d::box2d ALIAS bf_box2d)
