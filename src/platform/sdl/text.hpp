#pragma once
// Text with SDL2_ttf. The font file is DejaVu Sans Bold unless the BOUNCEFIRE_FONT
// environment variable names another TrueType file. Each distinct text is rendered once, in
// white, and tinted when drawn; the outline is a second, thicker white texture.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/log.hpp"
#include "engine/ui.hpp"
#include "platform/sdl/text_atlas.hpp"
#include "platform/sdl/variants.hpp"

namespace platform {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kFontSetting = "BOUNCEFIRE_FONT";

struct TextStyle {
    int px = 16;                                  // font size in output pixels
    int outline_px = 0;                           // 0: no outline
    engine::Align align = engine::Align::center;  // of the lines to each other
};

// A text laid out in its box, in canvas units: the lines it breaks into and the size it is
// drawn at.
struct FittedText {
    std::string lines;  // joined by '\n'
    float size = 0;
};

struct TextImage {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;    // larger by outline_px on every side
    SDL_Rect fill_at{}, outline_at{};  // where in their textures they are
    int w = 0, h = 0;                  // of the fill
    int outline_px = 0;
};

class TextCache {
public:
    // The copies made of a texture in `variants` go with it. A renderer that draws on a GPU
    // gets the texts in an atlas where they fit.
    TextCache(SDL_Renderer* renderer, const engine::Log& log, Variants& variants);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null for empty text or when no font could be opened (logged once). Lines break only
    // at '\n'.
    const TextImage* get(const std::string& text, const TextStyle& style);
    // Lays a text out in a box of the canvas at the canvas's own size, so a window of any
    // size shows the same lines in the same proportions (a font's hinting makes small text
    // relatively wider). Lines break between words; as many lines as the box is tall for,
    // at least one. A text that will not fit even so is drawn smaller, down to half its size.
    FittedText fit(const std::string& text, float size, float box_w, float box_h);
    void end_frame();
    // The pixels of the text textures held, 4 bytes each.
    std::size_t bytes() const { return bytes_ + (atlas_ ? atlas_->bytes() : 0); }

private:
    TTF_Font* open(int px, int outline_px);
    TTF_Font* font(int px, int outline_px);
    TTF_Font* measuring_font(int px);
    // The text in white, in `t` at `at`; false when it cannot be drawn.
    bool render(TTF_Font* f, const std::string& text, const TextStyle& style, SDL_Texture*& t,
                SDL_Rect& at);
    void release(SDL_Texture* t, const SDL_Rect& at);

    struct Entry {
        TextImage image;
        unsigned long used = 0;
    };
    SDL_Renderer* renderer_;
    const engine::Log& log_;
    Variants& variants_;
    std::unique_ptr<TextAtlas> atlas_;
    std::string font_path_;
    bool font_failed_ = false;
    struct Face {
        TTF_Font* font = nullptr;
        unsigned long used = 0;
    };
    std::map<std::pair<int, int>, Face> faces_;  // by size and outline width
    TTF_Font* measure_ = nullptr;
    int measure_px_ = 0;  // the size measure_ is set to
    std::unordered_map<std::string, Entry> texts_;
    std::unordered_map<std::string, FittedText> fits_;
    unsigned long frame_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace platform
