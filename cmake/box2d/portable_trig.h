#pragma once
// Read before every file of Box2D and of the game (through the precompiled headers, or with
// -include where there are none). Box2D turns its bodies with the C library's sinf and cosf,
// inline in its own headers, and measures angles with atan2f: these names now reach the
// engine's portable functions, which round alike on every build, without a change to Box2D's
// files. The C library's headers come first, so that only calls are renamed, never the
// library's own declarations.
#include <math.h>
#ifdef __cplusplus
#include <cmath>

#include "../../src/engine/portable_math.hpp"

#define sinf(x) ::engine::portable::sin(x)
#define cosf(x) ::engine::portable::cos(x)
#define atan2f(y, x) ::engine::portable::atan2(y, x)
#endif
