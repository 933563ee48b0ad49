#include "platform/sdl/offscreen.hpp"

#include <SDL_image.h>

#include <stdexcept>

namespace platform {

Offscreen::Offscreen(const std::filesystem::path& assets, const engine::Log& log, int width,
                     int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        if (surface_) SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("cannot make an offscreen picture: ") +
                                 SDL_GetError());
    }
    renderer_ = std::make_unique<Renderer>(sdl_, assets, log, surface_);
}

Offscreen::~Offscreen() {
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
}

void Offscreen::draw(const engine::Scene& scene, const engine::Sketch& sketch) {
    renderer_->draw(scene, sketch, Letterbox::fit(surface_->w, surface_->h));
    SDL_RenderPresent(sdl_);
}

void Offscreen::save_png(const std::string& file) const {
    if (IMG_SavePNG(surface_, file.c_str()) != 0)
        throw std::runtime_error(file + ": cannot write the picture (" + IMG_GetError() + ")");
}

}  // namespace platform
