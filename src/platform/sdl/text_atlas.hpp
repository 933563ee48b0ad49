#pragma once
// Rendered texts side by side in one texture, for renderers that draw on a GPU. A level's
// counting labels (a ball's number, the score) change many times a second, and each change
// made two textures of their own: a browser pays for every texture made, and every label drew
// with a texture of its own. From one texture the labels draw in a batch, and a new text is
// only an upload into a slot a text no longer shown has left.

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class TextAtlas {
public:
    static constexpr int kSide = 1024;
    // Larger texts get textures of their own.
    static constexpr int kMaxWidth = 512, kMaxHeight = 128;

    explicit TextAtlas(SDL_Renderer* renderer);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // Copies the picture into a free slot; the place it now has in texture(), or nothing when
    // it is too large or no slot is left.
    std::optional<SDL_Rect> place(SDL_Surface* picture);
    // The slot of a text no longer drawn, for another of the same slot size.
    void release(const SDL_Rect& placed);
    // Null until the first text is placed.
    SDL_Texture* texture() const { return texture_; }
    std::size_t bytes() const { return texture_ ? std::size_t{kSide} * kSide * 4 : 0; }

private:
    // A slot's size: the text rounded up, with a clear pixel on every side so that smoothing
    // at a text's edge never reaches its neighbour.
    static std::pair<int, int> slot_size(int w, int h);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    bool failed_ = false;
    // Rows of slots of one height, filled from the left. A row whose texts are all gone takes
    // slots of any height it has room for (the draw ratio changes every text's size).
    struct Shelf {
        int y = 0, room = 0;  // rows of pixels it spans
        int height = 0;       // of its slots
        int used = 0;         // pixels from the left
        int live = 0;         // slots holding a text
    };
    Shelf& shelf_at(int y);
    std::vector<Shelf> shelves_;
    int shelves_end_ = 0;
    std::map<std::pair<int, int>, std::vector<SDL_Point>> free_;  // by slot size
    std::vector<Uint32> staging_;
};

}  // namespace platform
