/*
 * Packs rendered texts into one square texture, in rows called shelves whose slots share a height.
 * Placing a text picks a slot, uploads the picture with its clear rim and hands back the picture's
 * own rectangle; releasing takes that same rectangle and works back to the slot. Both keep the
 * shelves' live counts and the lists of free slots in step, so a slot can be reused without moving
 * other texts.
 */
#include "platform/sdl/text_atlas.hpp"

#include <algorithm>

namespace platform {

TextAtlas::TextAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}

TextAtlas::~TextAtlas() {
    if (texture_) SDL_DestroyTexture(texture_);
}

// Rounding up lets texts of nearly equal size share slots: 30 x 13 and 29 x 11 both give 32 x 16.
// release() recomputes the free list's key from the same formula.
std::pair<int, int> TextAtlas::slot_size(int w, int h) {
    return {(w + 2 + 7) / 8 * 8, (h + 2 + 3) / 4 * 4};
}

std::optional<SDL_Rect> TextAtlas::place(SDL_Surface* picture) {
    if (failed_ || picture->w > kMaxWidth || picture->h > kMaxHeight) return std::nullopt;
    if (!texture_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     kSide, kSide);
        if (!texture_) {
            // Remembered, so later calls give up at once instead of trying to create the texture
            // again.
            failed_ = true;
            return std::nullopt;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    const std::pair<int, int> size = slot_size(picture->w, picture->h);
    const int sw = size.first, sh = size.second;
    SDL_Point at{};
    if (auto it = free_.find({sw, sh}); it != free_.end() && !it->second.empty()) {
        at = it->second.back();
        it->second.pop_back();
    } else {
        auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) {
            return s.height == sh && kSide - s.used >= sw;
        });
        // No shelf of this height has room, so an empty one that is tall enough may change its
        // height.
        if (shelf == shelves_.end())
            shelf = std::find_if(shelves_.begin(), shelves_.end(),
                                 [&](const Shelf& s) { return s.live == 0 && s.room >= sh; });
        if (shelf == shelves_.end()) {
            if (kSide - shelves_end_ < sh) return std::nullopt;
            shelves_.push_back({shelves_end_, sh, sh, 0, 0});
            shelves_end_ += sh;
            shelf = shelves_.end() - 1;
        }
        if (shelf->live == 0) {
            shelf->height = sh;
            shelf->used = 0;
        }
        at = {shelf->used, shelf->y};
        shelf->used += sw;
    }
    // Counted before the conversion, so that release() can undo it if that fails.
    ++shelf_at(at.y).live;
    // The whole slot is written, its clear rim too: a fresh texture on a GPU holds whatever
    // was there, and a slot may hold what an earlier text left.
    SDL_Surface* argb = picture->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? picture
                            : SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        release({at.x + 1, at.y + 1, picture->w, picture->h});
        return std::nullopt;
    }
    staging_.assign(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh), 0);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        // Row and column are shifted by one to leave the rim clear: with sw 32, picture row 0
        // starts at index 33.
        std::copy(row, row + argb->w, staging_.begin() + (y + 1) * sw + 1);
    }
    SDL_UnlockSurface(argb);
    if (argb != picture) SDL_FreeSurface(argb);
    const SDL_Rect slot{at.x, at.y, sw, sh};
    SDL_UpdateTexture(texture_, &slot, staging_.data(), sw * 4);
    return SDL_Rect{at.x + 1, at.y + 1, picture->w, picture->h};
}

TextAtlas::Shelf& TextAtlas::shelf_at(int y) {
    return *std::find_if(shelves_.begin(), shelves_.end(),
                         [&](const Shelf& s) { return s.y == y; });
}

void TextAtlas::release(const SDL_Rect& placed) {
    // Steps back over the rim to the slot's corner, so the rectangle must be passed exactly as
    // place() returned it.
    const SDL_Point at{placed.x - 1, placed.y - 1};
    Shelf& shelf = shelf_at(at.y);
    free_[slot_size(placed.w, placed.h)].push_back(at);
    // With live at 0 the next place() on this shelf restarts at its left edge; points left in
    // free_ would then hand out the same pixels twice.
    if (--shelf.live > 0) return;
    // An empty row starts afresh: its free slots are forgotten.
    for (auto& [size, points] : free_)
        std::erase_if(points, [&](const SDL_Point& p) { return p.y == shelf.y; });
}

}  // namespace platform
