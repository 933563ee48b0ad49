/*
 * Keeps altered copies of textures and surfaces holding their pixels, both made lazily. The first
 * request only records the frame and returns null; a request on a later frame bakes the copy or
 * reads the pixels back, and further ones reuse the result. Baking draws the source into a render
 * target and then restores the renderer's state, since it can happen between other draws. Both
 * caches are keyed by texture address, so a source must be forgotten before it is destroyed, and
 * entries unused for a while are swept at the end of a frame.
 */
#include "platform/sdl/variants.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/math.hpp"

namespace platform {

namespace {
// Copies not drawn for this many frames are freed.
constexpr unsigned long kKeepFrames = 120;

// Red lands in the top byte and alpha in the lowest: 255, 128, 0, 255 gives 0xFF8000FF. The casts
// come before the shifts because a Uint8 would otherwise be promoted to a signed int.
Uint32 packed(SDL_Color c) {
    return static_cast<Uint32>(c.r) << 24 | static_cast<Uint32>(c.g) << 16 |
           static_cast<Uint32>(c.b) << 8 | c.a;
}

// Size and tint are not looked at, but they are still part of the key: plain looks that differ
// only in w or h would get separate, identical copies.
bool plain(const Look& look) {
    return look.turn == 0 && !look.flip_x && !look.flip_y;
}

// The source's own blend and tint settings, put back after a bake borrowed the texture.
class Borrowed {
public:
    explicit Borrowed(SDL_Texture* t) : t_(t) {
        SDL_GetTextureBlendMode(t, &blend_);
        SDL_GetTextureColorMod(t, &r_, &g_, &b_);
        SDL_GetTextureAlphaMod(t, &a_);
    }
    ~Borrowed() {
        SDL_SetTextureBlendMode(t_, blend_);
        SDL_SetTextureColorMod(t_, r_, g_, b_);
        SDL_SetTextureAlphaMod(t_, a_);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    SDL_Texture* t_;
    SDL_BlendMode blend_ = SDL_BLENDMODE_NONE;
    Uint8 r_ = 255, g_ = 255, b_ = 255, a_ = 255;
};
}  // namespace

// Mixes in the fields that Key's equality compares, so equal keys hash alike. The two flips become
// one number from 0 to 3.
std::size_t Variants::Hash::operator()(const Key& k) const {
    const Look& l = k.look;
    std::size_t h = std::hash<const void*>()(k.source);
    for (std::size_t v :
         {static_cast<std::size_t>(l.w), static_cast<std::size_t>(l.h),
          static_cast<std::size_t>(l.turn), static_cast<std::size_t>(l.flip_x * 2 + l.flip_y),
          static_cast<std::size_t>(packed(l.tint))})
        h = h * 0x100000001B3ull ^ v;
    return h;
}

Variants::Variants(SDL_Renderer* renderer) : renderer_(renderer) {}

// Must run while the renderer still exists, because SDL_DestroyRenderer frees the renderer's
// textures itself.
Variants::~Variants() {
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [texture, s] : stamps_)
        SDL_FreeSurface(s.surface);
}

SDL_Surface* Variants::stamp(SDL_Texture* texture) {
    auto [it, fresh] = stamps_.try_emplace(texture);
    Stamp& s = it->second;
    s.used = frame_;
    if (fresh) {
        s.first = frame_;
        return nullptr;
    }
    // Several draws within the first frame still get null. If lift() fails, surface stays null and
    // the next call tries again.
    if (!s.surface && s.first != frame_) {
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(texture, &blend);
        if (blend != SDL_BLENDMODE_BLEND) return nullptr;
        s.surface = lift(texture);
    }
    return s.surface;
}

// The texture's pixels, read back through a render target copy of it.
SDL_Surface* Variants::lift(SDL_Texture* texture) {
    int w = 0, h = 0, access = 0;
    SDL_QueryTexture(texture, nullptr, &access, &w, &h);
    // Pixels can be read back only from a render target, so any other texture is first copied at
    // its own size with a white tint, which leaves its colours unchanged.
    SDL_Texture* copy = access == SDL_TEXTUREACCESS_TARGET ? texture : bake(texture, Look{});
    if (!copy) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    // SDL_RenderReadPixels returns nonzero on failure. The surface is then given up, but the
    // render target is still restored and the temporary copy destroyed below.
    if (s && SDL_RenderReadPixels(renderer_, nullptr, s->format->format, s->pixels, s->pitch)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    SDL_SetRenderTarget(renderer_, target);
    if (copy != texture) SDL_DestroyTexture(copy);
    if (s) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(s, 1);
    }
    return s;
}

// Does nothing for a texture without a stamp, so callers need not check.
void Variants::drop_stamp(SDL_Texture* texture) {
    if (auto it = stamps_.find(texture); it != stamps_.end()) {
        SDL_FreeSurface(it->second.surface);
        stamps_.erase(it);
    }
}

// The stamp goes first because it is keyed by the copy's address, which a later texture may be
// given.
void Variants::drop(SDL_Texture* copy) {
    if (!copy) return;
    drop_stamp(copy);
    SDL_DestroyTexture(copy);
}

SDL_Texture* Variants::get(SDL_Texture* source, const Look& look) {
    int sw = 0, sh = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &sw, &sh);
    // The limit is on area, not on sides: 300 x 200 is 60000 pixels and passes, 256 x 257 is 65792
    // and does not.
    if (sw * sh > kMaxPixels) return nullptr;
    if (!plain(look) && std::max(look.w, look.h) > kMaxTurnedSide) return nullptr;
    auto [it, fresh] = entries_.try_emplace(Key{source, look});
    Entry& e = it->second;
    e.used = frame_;
    if (fresh) {
        e.first = frame_;
        return nullptr;
    }
    // A look asked for many times in one frame is not baked until a later frame. A failed bake
    // leaves null, so the caller keeps drawing the source and the next call tries again.
    if (!e.texture && e.first != frame_) e.texture = bake(source, look);
    return e.texture;
}

SDL_Texture* Variants::bake(SDL_Texture* source, const Look& look) {
    Uint32 format = 0;
    int sw = 0, sh = 0;
    SDL_QueryTexture(source, &format, nullptr, &sw, &sh);
    // The copy needs an alpha channel even if the source has none, for the clear corners around a
    // turned quad and for a tint's alpha.
    if (!SDL_ISPIXELFORMAT_ALPHA(format)) format = SDL_PIXELFORMAT_ARGB8888;
    const float a = engine::radians(static_cast<float>(look.turn) * kTurnStep);
    const float cs = std::cos(a), sn = std::sin(a);
    // Half sizes of the quad, from which the box around it follows: 40 x 20 turned by 15 steps, 30
    // degrees, has halves 20 and 10 and needs 45 x 38.
    const float hx = static_cast<float>(look.w) / 2, hy = static_cast<float>(look.h) / 2;
    // A plain tint keeps the raster's own size, so the copy is drawn as the raster would be.
    const int w = plain(look)
                      ? sw
                      : static_cast<int>(std::ceil(2 * (hx * std::fabs(cs) + hy * std::fabs(sn))));
    const int h = plain(look)
                      ? sh
                      : static_cast<int>(std::ceil(2 * (hx * std::fabs(sn) + hy * std::fabs(cs))));
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    Uint8 dr = 0, dg = 0, db = 0, da = 0;
    SDL_GetRenderDrawColor(renderer_, &dr, &dg, &db, &da);
    SDL_BlendMode draw_blend = SDL_BLENDMODE_NONE, source_blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer_, &draw_blend);
    SDL_GetTextureBlendMode(source, &source_blend);
    // Only an untouched opaque picture can skip blending later; a turned copy has clear corners
    // and a translucent tint must show what is behind it.
    const bool opaque = plain(look) && source_blend == SDL_BLENDMODE_NONE && look.tint.a == 255;
    {
        Borrowed keep(source);
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        // A new target's contents are undefined, and a turned quad does not cover its corners.
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        // Copied, not blended, and tinted by the copy: the result holds the tinted pixels
        // themselves, alpha included. A turn is resampled smoothly, as a GPU would draw it.
        SDL_SetTextureColorMod(source, look.tint.r, look.tint.g, look.tint.b);
        SDL_SetTextureAlphaMod(source, look.tint.a);
        if (plain(look)) {
            SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        } else {
            // Centres the unrotated quad in the box: 40 x 20 in 45 x 38 starts at 2.5, 9. The null
            // centre passed below makes SDL turn it about its own middle, so it stays within the
            // box.
            const SDL_FRect dst{(static_cast<float>(w) - 2 * hx) / 2,
                                (static_cast<float>(h) - 2 * hy) / 2, 2 * hx, 2 * hy};
            const int flip =
                (look.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (look.flip_y ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(renderer_, source, nullptr, &dst,
                              static_cast<double>(look.turn) * kTurnStep, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
        SDL_SetRenderTarget(renderer_, target);
    }
    SDL_SetRenderDrawColor(renderer_, dr, dg, db, da);
    SDL_SetRenderDrawBlendMode(renderer_, draw_blend);
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(source, &scale);
    SDL_SetTextureScaleMode(t, scale);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

// Call it while the source is still valid. Left behind, its entries could match a new texture at
// the same address and show the old picture.
void Variants::forget(SDL_Texture* source) {
    drop_stamp(source);
    std::erase_if(entries_, [&](auto& kv) {
        if (kv.first.source != source) return false;
        drop(kv.second.texture);
        return true;
    });
}

void Variants::end_frame() {
    ++frame_;
    // Sweeping only every 120 frames keeps the usual frame cheap; a copy therefore outlives its
    // last use by 121 to 240 frames.
    if (frame_ % kKeepFrames != 0) return;
    std::erase_if(entries_, [&](auto& kv) {
        if (frame_ - kv.second.used <= kKeepFrames) return false;
        // drop() changes stamps_ but not entries_, so the map being walked here stays intact.
        drop(kv.second.texture);
        return true;
    });
    std::erase_if(stamps_, [&](auto& kv) {
        if (frame_ - kv.second.used <= kKeepFrames) return false;
        SDL_FreeSurface(kv.second.surface);
        return true;
    });
}

}  // namespace platform
