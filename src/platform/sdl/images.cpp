#include "platform/sdl/images.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr int kMaxSide = 4096;
// Textures not drawn for this many frames are freed.
constexpr unsigned long kKeepFrames = 300;
// A stretched image is rasterised at its drawn size when that takes less than this share of
// the pixels at its own ratio.
constexpr float kStretchedShare = 0.8f;

// The value of attribute `name` in an element's text, or nothing.
std::optional<std::string> attribute(const std::string& element, const std::string& name) {
    for (std::size_t at = element.find(name + "=\""); at != std::string::npos;
         at = element.find(name + "=\"", at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(element[at - 1]))) continue;
        std::size_t begin = at + name.size() + 2, end = element.find('"', begin);
        if (end == std::string::npos) return std::nullopt;
        return element.substr(begin, end - begin);
    }
    return std::nullopt;
}

// Reads the leading numbers of a text ("24px", "0 0 720 1280"), separated by blanks or commas.
std::vector<float> numbers(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    for (;;) {
        while (*p && (std::isspace(static_cast<unsigned char>(*p)) || *p == ','))
            ++p;
        char* end = nullptr;
        float v = std::strtof(p, &end);
        if (end == p) return out;
        out.push_back(v);
        p = end;
        if (std::strncmp(p, "px", 2) == 0) p += 2;
    }
}

// Where the root element's start tag begins ("<svg") and where its '>' is, when it is near
// the top of the file.
std::optional<std::pair<std::size_t, std::size_t>> svg_root(const std::string& bytes) {
    std::size_t open = bytes.find("<svg");
    std::size_t close = open == std::string::npos ? open : bytes.find('>', open);
    if (close == std::string::npos || close > 4096) return std::nullopt;
    return std::pair{open, close};
}

// The width and height attributes of the root element (or its viewBox).
bool svg_size(const std::string& bytes, float& w, float& h) {
    auto tag = svg_root(bytes);
    if (!tag) return false;
    std::string root = bytes.substr(tag->first, tag->second - tag->first);
    auto width = attribute(root, "width"), height = attribute(root, "height");
    std::vector<float> ws = width ? numbers(*width) : std::vector<float>{};
    std::vector<float> hs = height ? numbers(*height) : std::vector<float>{};
    if (!ws.empty() && !hs.empty()) {
        w = ws[0];
        h = hs[0];
    } else if (auto box = attribute(root, "viewBox"); box && numbers(*box).size() == 4) {
        w = numbers(*box)[2];
        h = numbers(*box)[3];
    } else {
        return false;
    }
    return w > 0 && h > 0;
}
// The SVG's text with its root element sized to w x h pixels and its picture stretched to fill
// them: the rasteriser keeps a picture's own proportions otherwise.
std::string stretched_svg(const std::string& bytes, float intrinsic_w, float intrinsic_h, int w,
                          int h) {
    const auto tag = svg_root(bytes);
    if (!tag) return bytes;
    const auto [open, close] = *tag;
    std::string root = bytes.substr(open, close - open);
    const bool has_box = attribute(root, "viewBox").has_value();
    for (const char* name : {"width", "height", "preserveAspectRatio"})
        for (std::size_t at = root.find(std::string(name) + "=\""); at != std::string::npos;
             at = root.find(std::string(name) + "=\"", at + 1)) {
            if (at == 0 || !std::isspace(static_cast<unsigned char>(root[at - 1]))) continue;
            std::size_t end = root.find('"', at + std::strlen(name) + 2);
            if (end == std::string::npos) break;
            root.erase(at, end + 1 - at);
        }
    std::string sized = "<svg width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                        "\" preserveAspectRatio=\"none\"";
    if (!has_box)
        sized += " viewBox=\"0 0 " + std::to_string(intrinsic_w) + ' ' +
                 std::to_string(intrinsic_h) + '"';
    return bytes.substr(0, open) + sized + root.substr(4) + bytes.substr(close);
}

// A backdrop covers the screen with no hole: copying it without blending is much cheaper.
bool fully_opaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_FreeSurface(rgba);
    return opaque;
}
}  // namespace

int size_bucket(float pixels) {
    int p = std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxSide);
    // Steps of about 3 %: a still sprite gets its exact size, an animated one a few sizes.
    int step = std::max(1, static_cast<int>(std::bit_floor(static_cast<unsigned>(p))) / 32);
    return std::min(kMaxSide, (p + step - 1) / step * step);
}

ImageCache::ImageCache(SDL_Renderer* renderer, std::filesystem::path assets, const engine::Log& log,
                       Variants& variants)
    : renderer_(renderer), assets_(std::move(assets)), log_(log), variants_(variants) {}

ImageCache::~ImageCache() {
    for (auto& [key, e] : textures_)
        SDL_DestroyTexture(e.texture);
}

ImageCache::Source& ImageCache::source(const std::string& path) {
    auto [it, fresh] = sources_.try_emplace(path);
    Source& s = it->second;
    if (!fresh) return s;
    std::ifstream in(assets_ / path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    s.bytes = bytes.str();
    s.svg = path.size() > 4 && path.substr(path.size() - 4) == ".svg";
    if (!in || s.bytes.empty()) {
        s.bad = true;
        log_.write("assets/" + path + ": cannot be read; drawn as a magenta box");
    } else if (s.svg && svg_size(s.bytes, s.width, s.height)) {
        s.sized = true;
    } else if (s.svg) {
        s.width = s.height = 128;  // nanosvg picks its own size; the ratio comes from it
    }
    return s;
}

SDL_Texture* ImageCache::rasterise(const std::string& path, Source& s, int width, int height) {
    const std::string stretched =
        height > 0 ? stretched_svg(s.bytes, s.width, s.height, width, height) : std::string();
    const std::string& bytes = height > 0 ? stretched : s.bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = s.svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    SDL_Texture* t = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    const bool opaque = surface && fully_opaque(surface);
    if (surface) {
        if (!s.svg) {
            s.width = static_cast<float>(surface->w);
            s.height = static_cast<float>(surface->h);
        }
        SDL_FreeSurface(surface);
    }
    if (!t) {
        s.bad = true;
        log_.write("assets/" + path + ": cannot be drawn (" + SDL_GetError() +
                   "); drawn as a magenta box");
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void ImageCache::set_output(int w, int h) {
    output_w_ = w;
    output_h_ = h;
}

SDL_Texture* ImageCache::get(const std::string& path, float w, float h) {
    Source& s = source(path);
    if (s.bad) return nullptr;
    // No more pixels than the output has: a sprite drawn past the screen's edges shows only
    // part of them.
    if (output_w_ > 0 && output_h_ > 0 &&
        (w > static_cast<float>(output_w_ + 1) || h > static_cast<float>(output_h_ + 1))) {
        const float k = std::min({1.0f, static_cast<float>(output_w_) / std::max(w, 1.0f),
                                  static_cast<float>(output_h_) / std::max(h, 1.0f)});
        w *= k;
        h *= k;
    }
    // Enough pixels for both sides at the image's own ratio, unless it is drawn stretched: then
    // at the stretched size, which takes fewer pixels (a panel's shade pulled wide and low).
    int width = 0, height = 0;
    if (s.svg) {
        float scale = std::max(w / s.width, h / s.height);
        width = size_bucket(s.width * std::max(scale, 1.0f / s.width));
        const float own_height = s.height * static_cast<float>(width) / s.width;
        const int wide = size_bucket(w), high = size_bucket(h);
        if (s.sized && static_cast<float>(wide) * static_cast<float>(high) <
                           kStretchedShare * static_cast<float>(width) * own_height) {
            width = wide;
            height = high;
        }
    }
    std::string key = path + '#' + std::to_string(width);
    if (height > 0) key += 'x' + std::to_string(height);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        SDL_Texture* t = rasterise(path, s, width, height);
        if (!t) return nullptr;
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        const std::size_t bytes = static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4;
        bytes_ += bytes;
        it = textures_.emplace(key, Entry{t, frame_, bytes}).first;
    }
    it->second.used = frame_;
    return it->second.texture;
}

void ImageCache::end_frame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.used > kKeepFrames) {
            variants_.forget(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            bytes_ -= it->second.bytes;
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
