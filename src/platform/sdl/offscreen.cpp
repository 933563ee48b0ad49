/*
 * Draws scenes with SDL's software renderer into a surface in memory and writes that surface out
 * as a PNG. The renderer and the Renderer on top of it share the one surface, so it must outlive
 * both. draw() fills it and save_png() only reads it, so a picture is drawn before it is saved.
 */
#include "platform/sdl/offscreen.hpp"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace platform {

Offscreen::Offscreen(const std::filesystem::path& assets, const engine::Log& log, int width,
                     int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
    // A null sdl_ covers both failures. The destructor does not run when a constructor throws, so
    // the surface is freed here.
    if (!sdl_) {
        if (surface_) SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("cannot make an offscreen picture: ") +
                                 SDL_GetError());
    }
    renderer_ = std::make_unique<Renderer>(sdl_, assets, log, surface_);
}

Offscreen::~Offscreen() {
    // Reset by hand because members are destroyed only after this body, when the SDL renderer that
    // its textures belong to would be gone.
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
}

void Offscreen::draw(const engine::Scene& scene, const engine::Sketch& sketch) {
    renderer_->draw(scene, sketch, Letterbox::fit(surface_->w, surface_->h));
    // Carries out any drawing still queued, so the surface holds the finished picture.
    SDL_RenderPresent(sdl_);
}

void Offscreen::save_png(const std::string& file) const {
    // SDL's own file writer drops the errors of its last writes and of closing (a full disk):
    // the file is opened, flushed and closed here, where each can be checked.
    auto fail = [&file](const std::string& why) {
        throw std::runtime_error(file + ": cannot write the picture (" + why + ")");
    };
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) fail(std::strerror(errno));
    // SDL_FALSE leaves the FILE open when the RWops is closed, so fclose stays with this function
    // on each path.
    SDL_RWops* rw = SDL_RWFromFP(out, SDL_FALSE);
    if (!rw || IMG_SavePNG_RW(surface_, rw, 1) != 0) {
        std::string why = IMG_GetError();
        std::fclose(out);
        fail(why);
    }
    bool written = std::fflush(out) == 0 && !std::ferror(out);
    // Kept before fclose can overwrite errno; an error from closing counts only if the flush
    // succeeded.
    int error = errno;
    if (std::fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) fail(std::strerror(error));
}

}  // namespace platform
