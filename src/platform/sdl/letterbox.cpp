#include "platform/sdl/letterbox.hpp"

#include <algorithm>

#include "engine/ui.hpp"

namespace platform {

Letterbox Letterbox::fit(int pixel_width, int pixel_height) {
    float w = static_cast<float>(std::max(1, pixel_width));
    float h = static_cast<float>(std::max(1, pixel_height));
    Letterbox b;
    b.scale = std::min(w / engine::kCanvasWidth, h / engine::kCanvasHeight);
    b.x = (w - engine::kCanvasWidth * b.scale) / 2;
    b.y = (h - engine::kCanvasHeight * b.scale) / 2;
    return b;
}

float Letterbox::width() const {
    return engine::kCanvasWidth * scale;
}
float Letterbox::height() const {
    return engine::kCanvasHeight * scale;
}

}  // namespace platform
