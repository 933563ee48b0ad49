#pragma once
// Rendered texts side by side in one texture, for renderers that draw on a GPU. A level's
// counting labels (a ball's number, the score) change many times a second, and each change
// made two textures of their own: a browser pays for every texture made, and every label drew
// with a texture of its own. From one texture the labels draw in a batch, and a new text is
// only an upload into room a text no longer shown has left. A page fills up at a large draw
// ratio, where every text is large; then another page is added, up to a few.

#include <SDL.h>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

class TextAtlas {
public:
    static constexpr int kSide = 1024;
    static constexpr int kMaxPages = 4;
    // Larger texts get textures of their own.
    static constexpr int kMaxWidth = 512, kMaxHeight = 128;

    explicit TextAtlas(SDL_Renderer* renderer);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    struct Placed {
        SDL_Texture* texture = nullptr;  // a page
        SDL_Rect at{};
    };
    // Copies the picture into free room, or answers nothing when it is too large or no room
    // is left.
    std::optional<Placed> place(SDL_Surface* picture);
    // Whether `texture` is one of the pages.
    bool holds(const SDL_Texture* texture) const;
    // The room of a text no longer drawn, for others.
    void release(const Placed& placed);
    std::size_t bytes() const { return pages_.size() * std::size_t{kSide} * kSide * 4; }

private:
    // A slot's size: the text rounded up, with a clear pixel on every side so that smoothing
    // at a text's edge never reaches its neighbour.
    static std::pair<int, int> slot_size(int w, int h);

    // A row of slots no taller than its height, with the spans of it that are free. A row
    // whose texts are all gone takes slots of any height it has room for (the draw ratio
    // changes every text's size).
    struct Shelf {
        int y = 0, room = 0;                                // the rows of pixels it spans
        int height = 0;                                     // of its tallest slot
        int live = 0;                                       // slots holding a text
        std::vector<std::pair<int, int>> gaps{{0, kSide}};  // x and width, left to right
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int shelves_end = 0;  // the rows of pixels the shelves take from the top
        // The row a slot goes into, and the gap in it, or null.
        Shelf* shelf_for(int sw, int sh, std::size_t& gap);
        Shelf& shelf_at(int y);
    };
    Page* add_page();

    SDL_Renderer* renderer_;
    bool failed_ = false;
    std::vector<Page> pages_;
    std::vector<Uint32> staging_;
};

}  // namespace platform
