#pragma once
// Draws one frame of the engine's state: the world through the main camera, the UI canvas,
// then a sketch on top. Reads the scene, never changes it.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/scene.hpp"
#include "engine/sketch.hpp"
#include "platform/sdl/images.hpp"
#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/text.hpp"
#include "platform/sdl/variants.hpp"

namespace platform {

// What the field draws of a component.
enum class DrawnKind : std::uint8_t { none, sprite, label, particles };

class Renderer {
public:
    // `picture` is the surface a software renderer made for a surface draws into (a window's
    // software renderer draws into the window's surface, found by itself).
    Renderer(SDL_Renderer* renderer, const std::filesystem::path& assets, const engine::Log& log,
             SDL_Surface* picture = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output and draws the frame into the letterbox; does not present.
    void draw(const engine::Scene& scene, const engine::Sketch& sketch, const Letterbox& box);
    // What the sprite and text textures hold, 4 bytes a pixel.
    std::size_t texture_bytes() const { return images_.bytes() + texts_.bytes(); }

private:
    struct Quad {
        engine::Vec2 center;  // output pixels
        float w = 0, h = 0;   // output pixels
        float degrees = 0;    // clockwise on screen
        bool flip_x = false, flip_y = false;
    };
    DrawnKind drawn_kind(const engine::Component& c);
    void draw_world(const engine::Scene& scene);
    void draw_ui(const engine::Scene& scene);
    void draw_sketch(const engine::Sketch& sketch);

    void image(const std::string& path, const Quad& q, engine::Color tint);
    void fill(const Quad& q, engine::Color tint);
    void texture(SDL_Texture* t, const Quad& q, engine::Color tint);
    // Draws art marked to bleed, on past the canvas out to the screen's edges (no path: a fill).
    void bleed(const Quad& q, const std::string& path, engine::Color tint);
    // Blits an untinted texture at its own size straight into the software renderer's
    // picture, or answers false where the renderer has to draw it.
    bool blit(SDL_Texture* t, float x, float y);
    void text(const std::string& s, engine::Vec2 anchor, engine::Align align, float px,
              engine::Color color, float outline_px, engine::Color outline);
    // Canvas rects of the sketch and UI, in output pixels.
    Quad canvas_quad(float x, float y, float w, float h) const;
    void canvas_image(const std::string& path, float x, float y, float w, float h,
                      engine::Color tint = {});
    void canvas_text(const std::string& s, const engine::Rect& r, float size, engine::Color color,
                     engine::Align align, float outline, engine::Color outline_color);

    SDL_Renderer* sdl_;
    // Software drawing uses ready-made turned and tinted copies where it can.
    bool software_ = false;
    SDL_Surface* picture_;
    // The software renderer's picture while the field is drawn; null where sprites cannot be
    // blitted.
    SDL_Surface* canvas_ = nullptr;
    Variants variants_;
    ImageCache images_;
    TextCache texts_;
    SDL_Texture* white_ = nullptr;  // 1 x 1, for plain fills
    std::unordered_map<const engine::ComponentType*, DrawnKind> kinds_;
    Letterbox box_;
    SDL_Rect canvas_rect_{};  // the box in whole output pixels, as drawing is clipped to it
    int out_w_ = 0, out_h_ = 0;
    // The world camera of this frame.
    engine::Vec2 view_center_;
    float canvas_per_unit_ = 1;

    engine::Vec2 world_to_pixel(engine::Vec2 w) const;
};

}  // namespace platform
