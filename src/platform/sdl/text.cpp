#include "platform/sdl/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {
constexpr unsigned long kKeepFrames = 120;
constexpr int kMaxPx = 400;
// About a quarter of a megabyte each, beyond the first.
constexpr std::size_t kMaxFaces = 16;

constexpr std::size_t kMaxFits = 4096;
constexpr float kSmallest = 0.5f;  // of the asked size, for a text that does not fit

int text_width(TTF_Font* f, const std::string& s) {
    int w = 0;
    return TTF_SizeUTF8(f, s.c_str(), &w, nullptr) == 0 ? w : 0;
}

// Greedy breaks between words; a word wider than the box gets a line of its own. Returns the
// lines and the widest line's width.
std::vector<std::string> break_lines(TTF_Font* f, const std::string& text, int box_w, int& widest) {
    std::vector<std::string> lines;
    widest = 0;
    std::size_t para = 0;
    while (para <= text.size()) {
        std::size_t para_end = text.find('\n', para);
        if (para_end == std::string::npos) para_end = text.size();
        std::string line;
        std::size_t start = para;
        while (start < para_end) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos || end > para_end) end = para_end;
            std::string word = text.substr(start, end - start);
            std::string longer = line.empty() ? word : line + ' ' + word;
            if (!line.empty() && text_width(f, longer) > box_w) {
                widest = std::max(widest, text_width(f, line));
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            start = end + 1;
        }
        widest = std::max(widest, text_width(f, line));
        lines.push_back(line);
        para = para_end + 1;
    }
    return lines;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const engine::Log& log, Variants& variants)
    : renderer_(renderer), log_(log), variants_(variants) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
        atlas_ = std::make_unique<TextAtlas>(renderer);
    const char* chosen = std::getenv(kFontSetting);
    font_path_ = chosen && *chosen ? chosen : kDefaultFont;
}

TextCache::~TextCache() {
    for (auto& [key, e] : texts_) {
        release(e.image.fill, e.image.fill_at);
        if (e.image.outline) release(e.image.outline, e.image.outline_at);
    }
    for (auto& [key, face] : faces_)
        TTF_CloseFont(face.font);
    if (measure_) TTF_CloseFont(measure_);
}

// The font file at a size and outline width. One that cannot be opened is logged once, and
// then no text is drawn.
TTF_Font* TextCache::open(int px, int outline_px) {
    if (font_failed_) return nullptr;
    TTF_Font* f = TTF_OpenFont(font_path_.c_str(), px);
    if (!f) {
        font_failed_ = true;
        log_.write(font_path_ + ": cannot open the font (" + TTF_GetError() + "); set " +
                   kFontSetting + " to a TrueType file; texts are not drawn");
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontOutline(f, outline_px);
    return f;
}

// A face for each size and outline width in use, the least recently used closed beyond
// kMaxFaces. A face set to another size forgets the glyphs it has loaded, and a label that
// changes every frame (the score, a ball's count) would then load each of its glyphs, and
// stroke each outline, anew every time.
TTF_Font* TextCache::font(int px, int outline_px) {
    const std::pair key{px, outline_px};
    if (auto it = faces_.find(key); it != faces_.end()) {
        it->second.used = frame_;
        return it->second.font;
    }
    if (faces_.size() >= kMaxFaces) {
        auto oldest = std::min_element(faces_.begin(), faces_.end(), [](auto& a, auto& b) {
            return a.second.used < b.second.used;
        });
        TTF_CloseFont(oldest->second.font);
        faces_.erase(oldest);
    }
    TTF_Font* f = open(px, outline_px);
    if (f) faces_[key] = Face{f, frame_};
    return f;
}

// Fitting a text tries one size after another, on a face of its own. Setting a face's size
// forgets its glyphs even when the size stays, so a changing label (the score) fitted at its
// one size every frame would load its glyphs anew each time.
TTF_Font* TextCache::measuring_font(int px) {
    if (!measure_) {
        measure_ = open(px, 0);
        measure_px_ = px;
    }
    if (measure_ && measure_px_ != px) {
        TTF_SetFontSize(measure_, px);
        measure_px_ = px;
    }
    return measure_;
}

bool TextCache::render(TTF_Font* f, const std::string& text, const TextStyle& style,
                       SDL_Texture*& t, SDL_Rect& at) {
    static constexpr SDL_Color kWhite{255, 255, 255, 255};
    TTF_SetFontWrappedAlign(f, style.align == engine::Align::left    ? TTF_WRAPPED_ALIGN_LEFT
                               : style.align == engine::Align::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), kWhite, 0);
    if (!s) return false;
    at = {0, 0, s->w, s->h};
    if (auto placed = atlas_ ? atlas_->place(s) : std::nullopt) {
        t = atlas_->texture();
        at = *placed;
    } else if ((t = SDL_CreateTextureFromSurface(renderer_, s))) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        bytes_ += static_cast<std::size_t>(at.w) * static_cast<std::size_t>(at.h) * 4;
    }
    SDL_FreeSurface(s);
    return t != nullptr;
}

void TextCache::release(SDL_Texture* t, const SDL_Rect& at) {
    if (atlas_ && t == atlas_->texture()) {
        atlas_->release(at);
        return;
    }
    bytes_ -= static_cast<std::size_t>(at.w) * static_cast<std::size_t>(at.h) * 4;
    variants_.forget(t);
    SDL_DestroyTexture(t);
}

const TextImage* TextCache::get(const std::string& text, const TextStyle& in) {
    if (text.empty()) return nullptr;
    TextStyle style = in;
    style.px = std::clamp(style.px, 1, kMaxPx);
    style.outline_px = std::clamp(style.outline_px, 0, style.px / 3 + 1);
    std::string key = std::to_string(style.px) + '/' + std::to_string(style.outline_px) + '/' +
                      std::to_string(static_cast<int>(style.align)) + '/' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_;
        return &it->second.image;
    }
    TTF_Font* fill_font = font(style.px, 0);
    if (!fill_font) return nullptr;
    TextImage image;
    if (!render(fill_font, text, style, image.fill, image.fill_at)) return nullptr;
    image.w = image.fill_at.w;
    image.h = image.fill_at.h;
    if (style.outline_px > 0) {
        if (TTF_Font* outline_font = font(style.px, style.outline_px)) {
            if (render(outline_font, text, style, image.outline, image.outline_at))
                image.outline_px = style.outline_px;
        }
    }
    auto& e = texts_[key];
    e.image = image;
    e.used = frame_;
    return &e.image;
}

FittedText TextCache::fit(const std::string& text, float size, float box_w, float box_h) {
    const int asked = std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPx);
    const int w = std::max(1, static_cast<int>(box_w));
    const int h = std::max(1, static_cast<int>(box_h));
    std::string key =
        std::to_string(asked) + '/' + std::to_string(w) + '/' + std::to_string(h) + '/' + text;
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    TTF_Font* f = measuring_font(asked);
    if (!f) return {text, size};
    const int smallest = std::max(1, static_cast<int>(std::ceil(asked * kSmallest)));
    // As many lines as the box holds at the asked size: a smaller size makes the text fit
    // the box's width, never more lines of it. A one-line box is often a little shorter
    // than the font's line height.
    const int room = std::max(1, h / std::max(1, TTF_FontLineSkip(f)));
    std::vector<std::string> lines;
    int px = asked;
    for (;;) {
        f = measuring_font(px);
        int widest = 0;
        lines = break_lines(f, text, w, widest);
        if ((widest <= w && static_cast<int>(lines.size()) <= room) || px <= smallest) break;
        px = std::max(smallest, std::min(px - 1, static_cast<int>(px * 0.95f)));
    }
    FittedText fitted{lines.empty() ? std::string() : lines[0], size * px / asked};
    for (std::size_t i = 1; i < lines.size(); ++i)
        fitted.lines += '\n' + lines[i];
    if (fits_.size() >= kMaxFits) fits_.clear();
    fits_[key] = fitted;
    return fitted;
}

void TextCache::end_frame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.used > kKeepFrames) {
            const TextImage& image = it->second.image;
            release(image.fill, image.fill_at);
            if (image.outline) release(image.outline, image.outline_at);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
