#pragma once
// Drawing above the scene that belongs to no scene object (cards and panels laid over the
// game): plain fills, pictures and texts on the reference canvas, bottom to top. Whoever owns
// the look writes the sketch; a front end only draws it.

#include <string>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "engine/ui.hpp"

namespace engine {

struct Sketch {
    struct Item {
        enum class Kind { fill, image, text };
        Kind kind = Kind::fill;
        Rect rect;
        std::string what;  // image: a path under assets/; text: the text
        Color color;
        float size = 0;  // text: the letters' size in canvas units; shrinks to fit the rect
        Align align = Align::center;
        float outline = 0;  // text: the outline's width in canvas units
        Color outline_color;
        // A fill that goes on past each canvas edge it reaches, out to the screen's edges.
        bool bleed = false;
    };
    std::vector<Item> items;

    void fill(Rect r, Color c) { items.push_back({Item::Kind::fill, r, {}, c}); }
    // A fill over the whole screen where it reaches the canvas's edges: a dimming behind a card.
    void bleeding_fill(Rect r, Color c) {
        fill(r, c);
        items.back().bleed = true;
    }
    // An empty path draws nothing.
    void image(std::string path, Rect r) {
        if (!path.empty()) items.push_back({Item::Kind::image, r, std::move(path)});
    }
    void text(std::string s, Rect r, float size, Color c, Align a = Align::center,
              float outline = 0, Color outline_color = {}) {
        items.push_back({Item::Kind::text, r, std::move(s), c, size, a, outline, outline_color});
    }
};

}  // namespace engine
