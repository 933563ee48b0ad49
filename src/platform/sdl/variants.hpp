#pragma once
// Ready-made turned, flipped and tinted copies of sprite and text textures, for renderers that
// draw in software: there a plain copy is several times cheaper than a tinted one and many
// times cheaper than a turned one, while the field draws hundreds of bullets at the same few
// angles and the balls in the same few colours every frame. A look is baked only once it
// repeats on a later frame, so a fade or a spin never fills the cache.

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace platform {

inline bool operator==(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct Look {
    int w = 0, h = 0;  // drawn size in pixels; 0 x 0 for a copy that is not turned or flipped
    int turn = 0;      // clockwise, in steps of kTurnStep degrees
    bool flip_x = false, flip_y = false;
    SDL_Color tint{255, 255, 255, 255};
    bool operator==(const Look&) const = default;
};

class Variants {
public:
    static constexpr float kTurnStep = 2;
    // Only textures up to this many pixels get copies: a backdrop is drawn once a frame anyway.
    static constexpr int kMaxPixels = 256 * 256;
    // Turned copies only for small sprites, where the step moves no edge by more than about
    // half a pixel.
    static constexpr int kMaxTurnedSide = 64;

    explicit Variants(SDL_Renderer* renderer);
    ~Variants();
    Variants(const Variants&) = delete;
    Variants& operator=(const Variants&) = delete;

    // The copy of `source` drawn with `look`, sized to hold the turned quad (centred in it), or
    // null when the caller should draw the source itself this time.
    SDL_Texture* get(SDL_Texture* source, const Look& look);
    // `texture`'s pixels as a surface that blits straight into a software renderer's own
    // picture, run-length coded so that its clear pixels cost nothing and its solid runs are
    // plain copies: the field's thousands of small sprites, blended pixel by pixel through the
    // renderer, take most of a software frame. Null for an opaque texture (its copy is plain
    // already) and until the texture is drawn on a second frame.
    SDL_Surface* stamp(SDL_Texture* texture);
    // Called before `source` is destroyed.
    void forget(SDL_Texture* source);
    void end_frame();

private:
    struct Key {
        SDL_Texture* source;
        Look look;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;  // null until the look repeats
        unsigned long first = 0, used = 0;
    };
    struct Stamp {
        SDL_Surface* surface = nullptr;  // null until the texture is drawn on a later frame
        unsigned long first = 0, used = 0;
    };
    SDL_Texture* bake(SDL_Texture* source, const Look& look);
    SDL_Surface* lift(SDL_Texture* texture);
    // Frees a copy and the stamp made of it.
    void drop(SDL_Texture* copy);
    void drop_stamp(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, Hash> entries_;
    std::unordered_map<SDL_Texture*, Stamp> stamps_;
    unsigned long frame_ = 0;
};

}  // namespace platform
