// The desktop platform without a display: the letterbox, the window settings file,
// particles, the back key's close-button convention, and real drawing into an offscreen
// picture (missing art, the progress bar, the camera shake).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "app/game.hpp"
#include "app/overlay_art.hpp"
#include "app/pointer.hpp"
#include "engine/engine.hpp"
#include "platform/sdl/images.hpp"
#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/particles.hpp"
#include "platform/sdl/prefs.hpp"
#include "platform/sdl/text.hpp"
#include "platform/sdl/text_atlas.hpp"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

const fs::path kTestData = fs::path(__FILE__).parent_path() / "data";

fs::path temp_file(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("bf_platform_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// A software renderer drawing into a picture of its own, with SDL and its font library up
// while it lives.
struct SoftwareCanvas {
    SoftwareCanvas(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
        SDL_Init(0);
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SoftwareCanvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
        SDL_Quit();
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST(Letterbox, FitsTheCanvasInsideTheClearPartAndMapsBothWays) {
    using platform::Insets;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int w, h;
        Insets safe;
        float scale, x, y;
    } cases[] = {
        {"exact", 720, 1280, {}, 1, 0, 0},
        {"the default window", 450, 800, {}, 0.625f, 0, 0},
        {"wide: bars left and right", 1000, 800, {}, 0.625f, 275, 0},
        {"tall: bars top and bottom", 450, 1000, {}, 0.625f, 0, 100},
        {"20:9 phone, notch and home bar inside the bars",
         1080,
         2400,
         {63, 0, 50, 0},
         1.5f,
         0,
         240},
        {"insets larger than the bars: smaller, moved clear",
         1080,
         1920,
         {100, 0, 60, 0},
         1.375f,
         45,
         100},
        {"landscape, notch on the left, far from the canvas",
         2400,
         1080,
         {0, 0, 0, 100},
         0.84375f,
         896.25f,
         0},
        {"a side inset pushes the canvas over",
         1000,
         1280,
         {0, 0, 0, 300},
         700.0f / 720,
         300,
         (1280 - 1280 * 700.0f / 720) / 2},
        {"insets that leave nothing clear count as none",
         400,
         800,
         {500, 0, 400, 0},
         400.0f / 720,
         0,
         (800 - 1280 * 400.0f / 720) / 2},
        {"insets that are not numbers count as none", 720, 1280, {nan, nan, -5, nan}, 1, 0, 0},
        {"no size at all: one pixel", 0, -3, {}, 1.0f / 1280, (1 - 720.0f / 1280) / 2, 0},
    };
    for (const Case& c : cases) {
        auto b = platform::Letterbox::fit(c.w, c.h, c.safe);
        EXPECT_FLOAT_EQ(b.scale, c.scale) << c.what;
        EXPECT_NEAR(b.x, c.x, 1e-3) << c.what;
        EXPECT_NEAR(b.y, c.y, 1e-3) << c.what;
        Vec2 p = b.to_canvas(b.to_pixel({123, 456}));
        EXPECT_NEAR(p.x, 123, 1e-3) << c.what;
        EXPECT_NEAR(p.y, 456, 1e-3) << c.what;
        // Never past the clear part of the screen, when there is one.
        if (c.w > 0 && c.h > 0 && c.safe.top + c.safe.bottom < c.h) {
            EXPECT_GE(b.y + 1e-3f, c.safe.top) << c.what;
            EXPECT_LE(b.y + b.height(), c.h - c.safe.bottom + 1e-3f) << c.what;
        }
    }
    // A click on the bar lands outside the canvas, where no widget is.
    auto wide = platform::Letterbox::fit(1000, 800);
    EXPECT_LT(wide.to_canvas({10, 400}).x, 0);
}

// Texts are laid out in canvas units, so every window size shows the same lines; a text that
// overflows its box is drawn smaller instead of spilling out of it.
TEST(TextFit, LinesFitTheBoxOrTheTextShrinks) {
    SoftwareCanvas canvas(8, 8);
    SDL_Renderer* r = canvas.renderer;
    {
        engine::Log log;
        platform::Variants variants(r);
        platform::TextCache texts(r, log, variants);
        TTF_Font* font = TTF_OpenFont(platform::kDefaultFont, 10);
        ASSERT_NE(font, nullptr);
        struct Case {
            const char* text;
            float size, w, h;
            std::size_t lines;
            bool shrunk;
        };
        for (const Case& c : {
                 Case{"TOUCH TO PLAY", 44, 400, 60, 1, false},
                 Case{"100.01 K", 44, 190, 64, 1, true},    // a balance beside its coin
                 Case{"2147483647", 80, 420, 90, 1, true},  // the largest score
                 Case{"Use a life", 40, 276, 110, 1, false},
                 Case{"Fires three bullets in a fan for a while", 30, 300, 180, 3, false},
                 Case{"Copied to clipboard", 34, 300, 70, 1, true},
                 Case{"9223371776 B", 44, 190, 64, 1, true},  // smaller, never two lines
                 Case{"one\ntwo", 30, 300, 100, 2, false},
             }) {
            platform::FittedText f = texts.fit(c.text, c.size, c.w, c.h);
            std::size_t lines =
                1 + static_cast<std::size_t>(std::count(f.lines.begin(), f.lines.end(), '\n'));
            EXPECT_EQ(lines, c.lines) << c.text << " -> " << f.lines;
            EXPECT_EQ(f.size < c.size, c.shrunk) << c.text << " at " << f.size;
            EXPECT_GE(f.size, c.size / 2) << c.text;
            TTF_SetFontSize(font, static_cast<int>(std::lround(f.size)));
            std::size_t from = 0;
            while (from <= f.lines.size()) {
                std::size_t end = std::min(f.lines.find('\n', from), f.lines.size());
                int w = 0;
                TTF_SizeUTF8(font, f.lines.substr(from, end - from).c_str(), &w, nullptr);
                EXPECT_LE(w, c.w) << c.text;
                from = end + 1;
            }
        }
        TTF_CloseFont(font);
    }
}

// An SVG is rasterised at the size it is drawn: at its own ratio when drawn so, at the drawn
// size when stretched (the picture filling all of it), and never past the output's size.
TEST(ImageCache, SvgsAreRasterisedAsDrawnAndNoLargerThanTheOutput) {
    SoftwareCanvas canvas(200, 200, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* surface = canvas.surface;
    SDL_Renderer* r = canvas.renderer;
    {
        const fs::path assets = temp_file("images");
        fs::create_directories(assets);
        const std::string body =
            "<rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"#f00\"/></svg>";
        std::ofstream(assets / "both.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
            << body;
        std::ofstream(assets / "sized.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100px" height="50px">)" << body;
        std::ofstream(assets / "boxed.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50" preserveAspectRatio="xMidYMid">)"
            << body;
        engine::Log log;
        platform::Variants variants(r);
        platform::ImageCache images(r, assets, log, variants);
        images.set_output(200, 200);
        struct Case {
            float w, h;
            int raster_w, raster_h;
        };
        for (const char* file : {"both.svg", "sized.svg", "boxed.svg"})
            for (const Case& c : {
                     Case{40, 20, 40, 20},      // its own ratio
                     Case{40, 21, 42, 21},      // near its ratio: covering both sides
                     Case{20, 60, 20, 60},      // stretched tall
                     Case{120, 10, 120, 10},    // stretched wide
                     Case{400, 200, 200, 100},  // twice the output: the output's size
                 }) {
                SDL_Texture* t = images.get(file, c.w, c.h);
                ASSERT_NE(t, nullptr) << file;
                int w = 0, h = 0;
                SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
                EXPECT_EQ(w, c.raster_w) << file << " at " << c.w << "x" << c.h;
                EXPECT_EQ(h, c.raster_h) << file << " at " << c.w << "x" << c.h;
                // The picture fills the raster to its corners.
                SDL_FillRect(surface, nullptr, 0);
                SDL_Rect at{0, 0, w, h};
                SDL_RenderCopy(r, t, nullptr, &at);
                SDL_RenderFlush(r);
                auto alpha = [&](int x, int y) {
                    return static_cast<const Uint8*>(
                        surface->pixels)[y * surface->pitch + x * 4 + 3];
                };
                EXPECT_EQ(alpha(1, 1), 255) << file << " at " << c.w << "x" << c.h;
                EXPECT_EQ(alpha(w - 2, h - 2), 255) << file << " at " << c.w << "x" << c.h;
            }
        EXPECT_GT(images.bytes(), 0u);
    }
}

// A text drawn from the atlas looks as one drawn from a texture of its own, a slot a text has
// left serves the next text of its size without what the first left there, and a text too
// large, or one that finds no room, is refused (and then gets a texture of its own).
TEST(TextAtlas, TextsDrawAsFromTheirOwnTexturesAndSlotsAreReused) {
    SoftwareCanvas canvas(256, 128);
    SDL_Surface* surface = canvas.surface;
    SDL_Renderer* r = canvas.renderer;
    {
        TTF_Font* font = TTF_OpenFont(platform::kDefaultFont, 40);
        ASSERT_NE(font, nullptr);
        TTF_SetFontOutline(font, 3);
        auto picture = [&](const char* text) {
            return TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        };
        auto drawn = [&](SDL_Texture* t, const SDL_Rect* from) {
            SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 30, 60, 90, 255));
            int w = from ? from->w : 0, h = from ? from->h : 0;
            if (!from) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            SDL_SetTextureColorMod(t, 250, 200, 40);
            SDL_Rect at{7, 9, w, h};
            SDL_RenderCopy(r, t, from, &at);
            SDL_RenderFlush(r);
            const auto* p = static_cast<const Uint8*>(surface->pixels);
            return std::vector<Uint8>(p, p + surface->pitch * surface->h);
        };
        platform::TextAtlas atlas(r);
        SDL_Surface* wide = picture("9988");
        SDL_Surface* narrow = picture("11");
        ASSERT_NE(wide, nullptr);
        ASSERT_NE(narrow, nullptr);
        auto first = atlas.place(wide);
        ASSERT_TRUE(first);
        ASSERT_NE(atlas.texture(), nullptr);
        SDL_Texture* own = SDL_CreateTextureFromSurface(r, wide);
        SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
        EXPECT_EQ(drawn(atlas.texture(), &*first), drawn(own, nullptr));
        SDL_DestroyTexture(own);

        // "9988" made narrower by a few pixels takes the slot it left; a text of another size
        // does not.
        SDL_Surface* cut =
            SDL_CreateRGBSurfaceWithFormat(0, wide->w - 3, wide->h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(cut, nullptr, 0);
        auto other = atlas.place(narrow);
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->x == first->x && other->y == first->y);
        atlas.release(*first);
        auto again = atlas.place(cut);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->x, first->x);
        EXPECT_EQ(again->y, first->y);
        // Nothing of "9988" is left where the clear picture now is, its rim included.
        SDL_Rect rim{again->x, again->y, again->w + 3, again->h};
        SDL_SetTextureColorMod(atlas.texture(), 255, 255, 255);
        SDL_FillRect(surface, nullptr, 0);
        SDL_Rect to{0, 0, rim.w, rim.h};
        SDL_RenderCopy(r, atlas.texture(), &rim, &to);
        SDL_RenderFlush(r);
        for (int y = 0; y < rim.h; ++y)
            for (int x = 0; x < rim.w; ++x)
                ASSERT_EQ(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x],
                          0u)
                    << x << "," << y;
        // A row whose texts are all gone takes texts of another height.
        atlas.release(*again);
        atlas.release(*other);
        SDL_Surface* low =
            SDL_CreateRGBSurfaceWithFormat(0, 30, wide->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
        auto row = atlas.place(low);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->y, first->y);

        SDL_Surface* huge = SDL_CreateRGBSurfaceWithFormat(0, platform::TextAtlas::kMaxWidth + 1, 8,
                                                           32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_FALSE(atlas.place(huge));
        SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, platform::TextAtlas::kMaxWidth - 8,
                                                          platform::TextAtlas::kMaxHeight - 4, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
        int placed = 0;
        while (atlas.place(big) && placed < 100)
            ++placed;
        EXPECT_GT(placed, 8);
        EXPECT_LT(placed, 100);
        for (SDL_Surface* s : {wide, narrow, cut, low, huge, big})
            SDL_FreeSurface(s);
        TTF_CloseFont(font);
    }
}

TEST(WindowPrefs, SavedSettingsComeBackAndBrokenFilesAreIgnoredWithOneLine) {
    engine::Log log;
    engine::LogCapture lines(log);
    fs::path file = temp_file("window.json");
    platform::WindowPrefs p;
    p.width = 600;
    p.height = 1000;
    p.x = 30;
    p.y = 40;
    p.muted = true;
    p.save(file, log);
    auto back = platform::WindowPrefs::load(file, log);
    EXPECT_EQ(back.width, 600);
    EXPECT_EQ(back.height, 1000);
    EXPECT_EQ(back.x, 30);
    EXPECT_EQ(back.y, 40);
    EXPECT_TRUE(back.muted);
    EXPECT_TRUE(lines.lines.empty());

    for (const char* broken : {"{not json", R"({"width": "wide", "height": 800})",
                               R"({"width": 5, "height": 800})", "[]"}) {
        std::ofstream(file) << broken;
        lines.lines.clear();
        auto d = platform::WindowPrefs::load(file, log);
        EXPECT_EQ(d.width, 450) << broken;
        EXPECT_EQ(d.height, 800) << broken;
        EXPECT_FALSE(d.muted) << broken;
        EXPECT_EQ(lines.lines.size(), 1u) << broken;
    }
    fs::remove(file);
    lines.lines.clear();
    EXPECT_EQ(platform::WindowPrefs::load(file, log).width, 450);
    EXPECT_TRUE(lines.lines.empty());  // a first run is not a fault
}

// SDL and its font library, for a suite that draws.
struct WithSdl : ::testing::Test {
    static void SetUpTestSuite() {
        SDL_Init(0);
        TTF_Init();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        SDL_Quit();
    }
};

// Scenes from the test data folder, drawn into memory.
struct Drawn : WithSdl {
    Drawn() {
        options.data = kTestData.string();
        game = std::make_unique<app::Game>(options);
        game->engine().load_scene(0);
        game->frame();
        picture = std::make_unique<platform::Offscreen>(kTestData / "assets", game->log());
    }
    engine::Scene& scene() { return game->engine().scene(); }
    engine::GameObject& named(const char* name) { return *scene().find(name); }
    SDL_Color at(Vec2 canvas) {
        picture->draw(scene(), app::overlay_sketch(game->services().overlay()));
        const SDL_Surface* s = picture->surface();
        auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<int>(canvas.y) * s->pitch;
        const Uint8* px = row + static_cast<int>(canvas.x) * 4;
        return {px[0], px[1], px[2], px[3]};
    }

    app::Options options;
    std::unique_ptr<app::Game> game;
    std::unique_ptr<platform::Offscreen> picture;
};

TEST_F(Drawn, MissingArtIsAMagentaBoxAndTheGameGoesOn) {
    engine::Log& log = game->log();
    engine::LogCapture lines(log);
    auto* coin = named("coinball").get<engine::Sprite>();
    coin->image.path = "sprites/nothing-here.svg";
    Vec2 c = scene().world_to_screen(named("coinball").position());
    SDL_Color px = at(c);
    EXPECT_EQ(px.r, 255);
    EXPECT_EQ(px.g, 0);
    EXPECT_EQ(px.b, 255);
    at(c);  // drawn again: logged once
    EXPECT_EQ(lines.lines.size(), 1u);
}

TEST_F(Drawn, TheSliderFillCoversItsValueOfTheBar) {
    engine::Rect bar = scene().rect_of(named("bar"));
    Vec2 quarter{bar.x + bar.w * 0.25f, bar.y + bar.h / 2};
    Vec2 three_quarters{bar.x + bar.w * 0.75f, bar.y + bar.h / 2};
    SDL_Color empty_left = at(quarter), empty_right = at(three_quarters);
    named("bar").get<engine::Slider>()->set_value(0.5f);
    SDL_Color left = at(quarter), right = at(three_quarters);
    EXPECT_NE(std::tie(left.r, left.g, left.b), std::tie(empty_left.r, empty_left.g, empty_left.b));
    EXPECT_EQ(std::tie(right.r, right.g, right.b),
              std::tie(empty_right.r, empty_right.g, empty_right.b));
}

TEST_F(Drawn, TheCameraShakeMovesTheWorldButNotTheUi) {
    Vec2 edge = scene().world_to_screen(named("bigball").position());
    edge.x -= 0.45f * 128;  // just inside the ball's left rim
    Vec2 hud = scene().rect_of(named("coinicon")).center();
    SDL_Color still = at(edge), hud_still = at(hud);
    named("camera").get<engine::Animator>()->set_bool("seak", true);
    bool moved = false;
    for (int i = 0; i < 12 && !moved; ++i) {
        game->frame();
        SDL_Color now = at(edge);
        moved = std::tie(now.r, now.g, now.b) != std::tie(still.r, still.g, still.b);
        SDL_Color h = at(hud);
        EXPECT_EQ(std::tie(h.r, h.g, h.b), std::tie(hud_still.r, hud_still.g, hud_still.b));
    }
    EXPECT_TRUE(moved);
}

// Later frames draw turned and tinted sprites and tinted text from ready-made copies; they must
// look as the first frame drew them, give or take an edge pixel of a turned sprite.
TEST_F(Drawn, RepeatedFramesLookAsTheFirstDid) {
    auto pixels = [&] {
        picture->draw(scene(), app::overlay_sketch(game->services().overlay()));
        const SDL_Surface* s = picture->surface();
        std::vector<Uint8> out;
        for (int y = 0; y < s->h; ++y) {
            auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            out.insert(out.end(), row, row + s->w * 4);
        }
        return out;
    };
    const std::vector<Uint8> first = pixels();
    pixels();
    const std::vector<Uint8> later = pixels();
    ASSERT_EQ(first.size(), later.size());
    std::size_t off = 0;
    for (std::size_t i = 0; i < first.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            if (std::abs(first[i + c] - later[i + c]) > 24) {
                ++off;
                break;
            }
    EXPECT_LT(off, first.size() / 4 / 500) << off << " pixels changed";
}

TEST_F(Drawn, BackAnswersWithTheTopMostBackButtonOfAnOpenPanel) {
    const engine::Button* b = scene().back_button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->object().name, "closebutton");
    named("panel").set_active(false);
    EXPECT_EQ(scene().back_button(), nullptr);
    EXPECT_FALSE(app::can_pause(scene()));
}

TEST_F(Drawn, ParticlesFollowFromSeedAndAgeAlone) {
    auto& sparks = *named("sparks").get<engine::ParticleEffect>();
    for (int i = 0; i < 30; ++i)
        game->frame();
    auto a = platform::particles_at(sparks, {1, 2});
    auto b = platform::particles_at(sparks, {1, 2});
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].position, b[i].position);
    // A looping effect keeps no more alive than one lifetime of emission holds.
    EXPECT_LE(a.size(), static_cast<std::size_t>(sparks.count * 2));
    game->frame();
    auto later = platform::particles_at(sparks, {1, 2});
    ASSERT_FALSE(later.empty());
    EXPECT_NE(later.back().position, a.back().position);
}

// The game's own scenes drawn on screens of other shapes than the canvas.
struct Screens : WithSdl {
    Screens() {
        options.data = BF_DATA_DIR;
        game = std::make_unique<app::Game>(options);
    }
    void load(int scene) {
        game->engine().load_scene(scene);
        game->frame();
    }
    // Every bleeding sprite and image of the scene told to stop at the canvas, or not.
    void bleed(bool on) {
        game->engine().scene().for_each_object([&](const engine::GameObject& o) {
            for (auto& c : o.components()) {
                if (auto* s = dynamic_cast<engine::Sprite*>(c.get())) s->bleed = s->bleed && on;
                if (auto* i = dynamic_cast<engine::UiImage*>(c.get())) i->bleed = i->bleed && on;
            }
        });
    }
    std::vector<SDL_Color> draw(int w, int h) {
        platform::Offscreen picture(fs::path(BF_DATA_DIR) / "assets", game->log(), w, h);
        picture.draw(game->engine().scene(), app::overlay_sketch(game->services().overlay()));
        const SDL_Surface* s = picture.surface();
        std::vector<SDL_Color> out;
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                SDL_Color c;
                SDL_GetRGBA(row[x], s->format, &c.r, &c.g, &c.b, &c.a);
                out.push_back(c);
            }
        }
        return out;
    }
    app::Options options;
    std::unique_ptr<app::Game> game;
};

bool same(SDL_Color a, SDL_Color b) {
    return std::tie(a.r, a.g, a.b) == std::tie(b.r, b.g, b.b);
}
int brightness(SDL_Color c) {
    return c.r + c.g + c.b;
}

// On a tall or a wide screen the backdrops and the field's floor go on over the bars, which
// were the camera's plain colour, while the canvas shows what it always did.
TEST_F(Screens, BackdropsFillTheBarsAndLeaveTheCanvasAsItWas) {
    struct Case {
        const char* what;
        int scene, w, h;
    } cases[] = {
        {"the menu, 20:9", 0, 1080, 2400},  {"the menu, landscape", 0, 1280, 720},
        {"the level, 20:9", 1, 1080, 2400}, {"the level, landscape", 1, 1280, 720},
        {"the shop, square", 3, 900, 900},
    };
    for (const Case& c : cases) {
        load(c.scene);
        const engine::Camera* cam = game->engine().scene().main_camera();
        ASSERT_NE(cam, nullptr);
        const SDL_Color clear{static_cast<Uint8>(std::lround(cam->background.r * 255)),
                              static_cast<Uint8>(std::lround(cam->background.g * 255)),
                              static_cast<Uint8>(std::lround(cam->background.b * 255)), 255};
        const std::vector<SDL_Color> bled = draw(c.w, c.h);
        bleed(false);
        const std::vector<SDL_Color> plain = draw(c.w, c.h);
        const auto box = platform::Letterbox::fit(c.w, c.h);
        // Points on the bars: near the screen's edges, where the canvas does not reach.
        std::vector<std::pair<int, int>> bars;
        if (box.y >= 4)
            bars = {{c.w / 2, 1}, {c.w / 2, c.h - 2}, {5, 3}, {c.w - 5, c.h - 3}};
        else
            bars = {{1, c.h / 2}, {c.w - 2, c.h / 2}, {3, 5}, {c.w - 3, c.h - 5}};
        for (auto [x, y] : bars) {
            const SDL_Color now = bled[static_cast<std::size_t>(y * c.w + x)];
            EXPECT_TRUE(same(plain[static_cast<std::size_t>(y * c.w + x)], clear))
                << c.what << " at " << x << "," << y;
            EXPECT_FALSE(same(now, clear)) << c.what << " at " << x << "," << y;
        }
        std::size_t changed = 0;
        const int x0 = static_cast<int>(std::ceil(box.x)) + 1,
                  y0 = static_cast<int>(std::ceil(box.y)) + 1;
        const int x1 = static_cast<int>(box.x + box.width()) - 1,
                  y1 = static_cast<int>(box.y + box.height()) - 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                changed += !same(bled[static_cast<std::size_t>(y * c.w + x)],
                                 plain[static_cast<std::size_t>(y * c.w + x)]);
        EXPECT_EQ(changed, 0u) << c.what << ": pixels of the canvas changed";
    }
}

// The dimming behind a panel reaches the bars: the level's pause panel, the services'
// leaderboard over the menu.
TEST_F(Screens, APanelsDimmingDimsTheBarsToo) {
    struct Case {
        const char* what;
        int scene, w, h, x, y;  // a point on a bar
    } cases[] = {
        {"the leaderboard, 20:9", 0, 1080, 2400, 540, 2},
        {"the leaderboard, landscape", 0, 1280, 720, 2, 360},
        {"the pause panel, 20:9", 1, 1080, 2400, 540, 2397},
        {"the pause panel, landscape", 1, 1280, 720, 1277, 100},
    };
    for (const Case& c : cases) {
        game = std::make_unique<app::Game>(options);  // the overlay outlives a scene
        load(c.scene);
        const auto at = static_cast<std::size_t>(c.y * c.w + c.x);
        const SDL_Color open = draw(c.w, c.h)[at];
        if (c.scene == 1)
            game->engine().scene().find("pausemenu")->set_active(true);
        else
            game->services().overlay().open_leaderboard("Leaderboard", {});
        EXPECT_LT(brightness(draw(c.w, c.h)[at]), brightness(open) * 3 / 4) << c.what;
    }
}

}  // namespace
