#include "platform/sdl/text_atlas.hpp"

#include <algorithm>

namespace platform {

TextAtlas::TextAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}

TextAtlas::~TextAtlas() {
    for (Page& page : pages_)
        SDL_DestroyTexture(page.texture);
}

std::pair<int, int> TextAtlas::slot_size(int w, int h) {
    return {(w + 2 + 7) / 8 * 8, (h + 2 + 3) / 4 * 4};
}

// A row of the slot's height, else an empty row, else a new one, else the lowest row taller
// than the slot with room in it.
TextAtlas::Shelf* TextAtlas::Page::shelf_for(int sw, int sh, std::size_t& gap) {
    auto room_in = [&](const Shelf& s) {
        for (gap = 0; gap < s.gaps.size(); ++gap)
            if (s.gaps[gap].second >= sw) return true;
        return false;
    };
    for (Shelf& s : shelves)
        if (s.height == sh && room_in(s)) return &s;
    for (Shelf& s : shelves)
        if (s.live == 0 && s.room >= sh) {
            s.height = sh;
            gap = 0;
            return &s;
        }
    if (kSide - shelves_end >= sh) {
        shelves.push_back({shelves_end, sh, sh});
        shelves_end += sh;
        gap = 0;
        return &shelves.back();
    }
    Shelf* lowest = nullptr;
    std::size_t lowest_gap = 0;
    for (Shelf& s : shelves)
        if (s.height > sh && (!lowest || s.height < lowest->height) && room_in(s)) {
            lowest = &s;
            lowest_gap = gap;
        }
    gap = lowest_gap;
    return lowest;
}

TextAtlas::Shelf& TextAtlas::Page::shelf_at(int y) {
    return *std::find_if(shelves.begin(), shelves.end(), [&](const Shelf& s) { return s.y == y; });
}

TextAtlas::Page* TextAtlas::add_page() {
    if (failed_ || pages_.size() >= kMaxPages) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    if (!t) {
        failed_ = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    pages_.push_back({t, {}, 0});
    return &pages_.back();
}

bool TextAtlas::holds(const SDL_Texture* texture) const {
    return std::any_of(pages_.begin(), pages_.end(),
                       [&](const Page& p) { return p.texture == texture; });
}

std::optional<TextAtlas::Placed> TextAtlas::place(SDL_Surface* picture) {
    if (picture->w > kMaxWidth || picture->h > kMaxHeight) return std::nullopt;
    SDL_Surface* argb = picture->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? picture
                            : SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return std::nullopt;
    const std::pair<int, int> size = slot_size(picture->w, picture->h);
    const int sw = size.first, sh = size.second;
    std::size_t gap = 0;
    Shelf* shelf = nullptr;
    Page* page = nullptr;
    for (Page& p : pages_)
        if ((shelf = p.shelf_for(sw, sh, gap))) {
            page = &p;
            break;
        }
    if (!shelf && (page = add_page())) shelf = page->shelf_for(sw, sh, gap);
    if (!shelf) {
        if (argb != picture) SDL_FreeSurface(argb);
        return std::nullopt;
    }
    auto& [gap_x, gap_w] = shelf->gaps[gap];
    const SDL_Rect slot{gap_x, shelf->y, sw, sh};
    gap_x += sw;
    gap_w -= sw;
    if (gap_w == 0) shelf->gaps.erase(shelf->gaps.begin() + static_cast<std::ptrdiff_t>(gap));
    ++shelf->live;
    // The whole slot is written, its clear rim too: a fresh texture on a GPU holds whatever
    // was there, and a slot may hold what an earlier text left.
    staging_.assign(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh), 0);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        std::copy(row, row + argb->w, staging_.begin() + (y + 1) * sw + 1);
    }
    SDL_UnlockSurface(argb);
    if (argb != picture) SDL_FreeSurface(argb);
    SDL_UpdateTexture(page->texture, &slot, staging_.data(), sw * 4);
    return Placed{page->texture, {slot.x + 1, slot.y + 1, picture->w, picture->h}};
}

void TextAtlas::release(const Placed& placed) {
    auto page = std::find_if(pages_.begin(), pages_.end(),
                             [&](const Page& p) { return p.texture == placed.texture; });
    Shelf& shelf = page->shelf_at(placed.at.y - 1);
    if (--shelf.live == 0) {
        shelf.gaps = {{0, kSide}};
        return;
    }
    // Back among the gaps, joined to its neighbours.
    const int x = placed.at.x - 1, w = slot_size(placed.at.w, placed.at.h).first;
    auto& gaps = shelf.gaps;
    auto next = std::lower_bound(gaps.begin(), gaps.end(), std::pair{x, 0});
    next = gaps.insert(next, {x, w});
    if (auto after = next + 1; after != gaps.end() && next->first + next->second == after->first) {
        next->second += after->second;
        gaps.erase(after);
    }
    if (next != gaps.begin()) {
        auto before = next - 1;
        if (before->first + before->second == next->first) {
            before->second += next->second;
            gaps.erase(next);
        }
    }
}

}  // namespace platform
