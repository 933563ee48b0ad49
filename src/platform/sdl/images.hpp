#pragma once
// Sprite textures. An SVG is rasterised at the pixel size it is drawn at (rounded up to a
// size bucket of about 3 %, so a pulsing icon does not rasterise every frame), stretched as it is
// drawn, and kept while it is used.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/log.hpp"
#include "platform/sdl/variants.hpp"

namespace platform {

// The pixel width an image is rasterised at for a wanted width.
int size_bucket(float pixels);

class ImageCache {
public:
    // The copies made of a texture in `variants` go with it.
    ImageCache(SDL_Renderer* renderer, std::filesystem::path assets, const engine::Log& log,
               Variants& variants);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // A texture covering at least w x h pixels of the image, or null for a missing or
    // unreadable file (logged once per file).
    SDL_Texture* get(const std::string& path, float w, float h);
    // The output's size in pixels, which no raster exceeds (0 x 0: no limit).
    void set_output(int w, int h);
    // The pixels of the textures held, 4 bytes each.
    std::size_t bytes() const { return bytes_; }
    // Drops textures that have not been drawn for a while.
    void end_frame();

private:
    struct Source {
        std::string bytes;
        float width = 0, height = 0;  // intrinsic size
        bool svg = false;
        bool sized = false;  // an SVG whose size the file gives
        bool bad = false;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        unsigned long used = 0;
        std::size_t bytes = 0;
    };
    Source& source(const std::string& path);
    // An SVG at `width` pixels and its own ratio, or stretched to width x height when height
    // is above 0.
    SDL_Texture* rasterise(const std::string& path, Source& s, int width, int height);

    SDL_Renderer* renderer_;
    std::filesystem::path assets_;
    const engine::Log& log_;
    Variants& variants_;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_map<std::string, Entry> textures_;
    unsigned long frame_ = 0;
    int output_w_ = 0, output_h_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace platform
