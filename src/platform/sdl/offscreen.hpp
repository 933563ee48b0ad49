#pragma once
// A picture of the game drawn by the software renderer into memory, as a window of the given
// size would show it (720 x 1280 unless told): screenshots without a display, and the render
// benchmark.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/renderer.hpp"

namespace platform {

class Offscreen {
public:
    Offscreen(const std::filesystem::path& assets, const engine::Log& log,
              int width = static_cast<int>(engine::kCanvasWidth),
              int height = static_cast<int>(engine::kCanvasHeight));
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    void draw(const engine::Scene& scene, const engine::Sketch& sketch);
    // Throws std::runtime_error naming the file when it cannot be written.
    void save_png(const std::string& file) const;
    // The picture as last drawn, RGBA.
    const SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace platform
