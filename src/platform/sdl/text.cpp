#include "platform/sdl/text.hpp"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {
constexpr unsigned long kKeepFrames = 120;
constexpr int kMaxPx = 400;

// Lines break between words only: a word wider than the box runs past it, as a title does.
int widest_line(TTF_Font* f, const std::string& text, int wrap_px) {
    if (wrap_px <= 0) return 0;
    int widest = wrap_px;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        int w = 0;
        if (end > start &&
            TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, nullptr) == 0)
            widest = std::max(widest, w + 1);
        start = end + 1;
    }
    return widest;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const engine::Log& log, Variants& variants)
    : renderer_(renderer), log_(log), variants_(variants) {
    const char* chosen = std::getenv(kFontSetting);
    font_path_ = chosen && *chosen ? chosen : kDefaultFont;
}

TextCache::~TextCache() {
    for (auto& [key, e] : texts_) {
        SDL_DestroyTexture(e.image.fill);
        if (e.image.outline) SDL_DestroyTexture(e.image.outline);
    }
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
}

// One open font per outline width, set to each size as it is needed: a face per size would
// cost a megabyte or so each, and texts are rendered only when first seen.
TTF_Font* TextCache::font(int px, int outline_px) {
    TTF_Font* f = nullptr;
    if (auto it = fonts_.find(outline_px); it != fonts_.end()) {
        f = it->second;
    } else {
        if (font_failed_) return nullptr;
        f = TTF_OpenFont(font_path_.c_str(), px);
        if (!f) {
            font_failed_ = true;
            log_.write(font_path_ + ": cannot open the font (" + TTF_GetError() + "); set " +
                       kFontSetting + " to a TrueType file; texts are not drawn");
            return nullptr;
        }
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontOutline(f, outline_px);
        fonts_[outline_px] = f;
    }
    TTF_SetFontSize(f, px);
    return f;
}

SDL_Texture* TextCache::render(TTF_Font* f, const std::string& text, const TextStyle& style, int& w,
                               int& h) {
    static constexpr SDL_Color kWhite{255, 255, 255, 255};
    TTF_SetFontWrappedAlign(f, style.align == engine::Align::left    ? TTF_WRAPPED_ALIGN_LEFT
                               : style.align == engine::Align::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
        f, text.c_str(), kWhite, static_cast<Uint32>(widest_line(f, text, style.wrap_px)));
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

const TextImage* TextCache::get(const std::string& text, const TextStyle& in) {
    if (text.empty()) return nullptr;
    TextStyle style = in;
    style.px = std::clamp(style.px, 1, kMaxPx);
    style.outline_px = std::clamp(style.outline_px, 0, style.px / 3 + 1);
    std::string key = std::to_string(style.px) + '/' + std::to_string(style.outline_px) + '/' +
                      std::to_string(style.wrap_px) + '/' +
                      std::to_string(static_cast<int>(style.align)) + '/' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_;
        return &it->second.image;
    }
    TTF_Font* fill_font = font(style.px, 0);
    if (!fill_font) return nullptr;
    TextImage image;
    image.fill = render(fill_font, text, style, image.w, image.h);
    if (!image.fill) return nullptr;
    if (style.outline_px > 0) {
        if (TTF_Font* outline_font = font(style.px, style.outline_px)) {
            int ow = 0, oh = 0;
            TextStyle wide = style;
            if (wide.wrap_px > 0) wide.wrap_px += 2 * style.outline_px;
            image.outline = render(outline_font, text, wide, ow, oh);
            image.outline_px = style.outline_px;
        }
    }
    auto& e = texts_[key];
    e.image = image;
    e.used = frame_;
    return &e.image;
}

void TextCache::end_frame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.used > kKeepFrames) {
            for (SDL_Texture* t : {it->second.image.fill, it->second.image.outline}) {
                if (!t) continue;
                variants_.forget(t);
                SDL_DestroyTexture(t);
            }
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
