#include "platform/sdl/renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/visual.hpp"
#include "platform/sdl/particles.hpp"

namespace platform {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Color kMagenta{1, 0, 1, 1};
constexpr int kParticleOrder = 50;
// A pressed button sinks a little and darkens.
constexpr float kPressedScale = 0.94f, kPressedShade = 0.78f;

Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Where the animators on an object and its parents put it: each one moves and scales its
// subtree about its own place.
struct WorldVisual {
    Vec2 position;
    float scale = 1;
};
WorldVisual world_visual(const GameObject& o) {
    WorldVisual v{o.position(), 1};
    for (const GameObject* a = &o; a; a = a->parent())
        if (auto* an = a->get<engine::Animator>()) {
            Vec2 pa = a->position();
            v.position = pa + an->visual_offset() + (v.position - pa) * an->visual_scale();
            v.scale *= an->visual_scale();
        }
    return v;
}

struct DrawItem {
    int order;
    std::uint32_t serial;
    DrawnKind kind;
    const engine::Component* c;
};

engine::Rect scaled(const engine::Rect& r, Vec2 pivot, Vec2 offset, float s) {
    return {pivot.x + (r.x - pivot.x) * s + offset.x, pivot.y + (r.y - pivot.y) * s + offset.y,
            r.w * s, r.h * s};
}

engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const std::filesystem::path& assets,
                   const engine::Log& log, SDL_Surface* picture)
    : sdl_(renderer),
      picture_(picture),
      variants_(renderer),
      images_(renderer, assets, log, variants_),
      texts_(renderer, log, variants_) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    white_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 pixel = 0xFFFFFFFF;
    SDL_UpdateTexture(white_, nullptr, &pixel, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    SDL_DestroyTexture(white_);
}

void Renderer::draw(const engine::Scene& scene, const engine::Sketch& sketch,
                    const Letterbox& box) {
    box_ = box;
    SDL_RenderSetClipRect(sdl_, nullptr);
    // One clear in the camera's colour, then black bars where the canvas does not reach.
    const engine::Camera* cam = scene.main_camera();
    Color bg = cam ? cam->background : Color{0, 0, 0, 1};
    SDL_SetRenderDrawColor(sdl_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
    SDL_RenderClear(sdl_);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(sdl_, &out_w, &out_h);
    // Only the field's sprites are blitted: they repeat by the hundred, while a panel is drawn
    // once and keeps the renderer's own blend, to the last bit.
    canvas_ = nullptr;
    if (software_ && !SDL_GetRenderTarget(sdl_)) {
        SDL_Window* window = SDL_RenderGetWindow(sdl_);
        canvas_ = picture_ ? picture_ : window ? SDL_GetWindowSurface(window) : nullptr;
        if (canvas_ && (canvas_->w != out_w || canvas_->h != out_h)) canvas_ = nullptr;
    }
    // The bars keep the camera's colour, and only art marked to bleed is drawn on them: any
    // other sprite reaching past the canvas stops at its edge.
    SDL_Rect canvas{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                    static_cast<int>(std::lround(box.width())),
                    static_cast<int>(std::lround(box.height()))};
    canvas_rect_ = canvas;
    out_w_ = out_w;
    out_h_ = out_h;
    images_.set_output(out_w, out_h);
    SDL_RenderSetClipRect(sdl_, &canvas);
    draw_world(scene);
    canvas_ = nullptr;
    draw_ui(scene);
    SDL_RenderSetClipRect(sdl_, &canvas);
    draw_sketch(sketch);
    SDL_RenderSetClipRect(sdl_, nullptr);
    images_.end_frame();
    texts_.end_frame();
    variants_.end_frame();
}

Vec2 Renderer::world_to_pixel(Vec2 w) const {
    Vec2 canvas{(w.x - view_center_.x) * canvas_per_unit_ + engine::kCanvasWidth / 2,
                engine::kCanvasHeight / 2 - (w.y - view_center_.y) * canvas_per_unit_};
    return box_.to_pixel(canvas);
}

void Renderer::draw_world(const engine::Scene& scene) {
    const engine::Camera* cam = scene.main_camera();
    float half_height = cam && cam->size > 0 ? cam->size : 5.0f;
    // The camera's own animator (the field's shake) moves the whole view.
    view_center_ = cam ? world_visual(cam->object()).position : Vec2{};
    canvas_per_unit_ = engine::kCanvasHeight / (2 * half_height);

    std::vector<DrawItem> items;
    scene.for_each_object([&](const GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        for (auto& c : o.components()) {
            if (!c) continue;
            switch (DrawnKind kind = drawn_kind(*c)) {
                case DrawnKind::sprite:
                    items.push_back({static_cast<const engine::Sprite&>(*c).order, o.id().serial,
                                     kind, c.get()});
                    break;
                case DrawnKind::label:
                    items.push_back({static_cast<const engine::WorldLabel&>(*c).order,
                                     o.id().serial, kind, c.get()});
                    break;
                case DrawnKind::particles:
                    items.push_back({kParticleOrder, o.id().serial, kind, c.get()});
                    break;
                case DrawnKind::none:
                    break;
            }
        }
    });
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.serial < b.serial;
    });

    const float px_per_unit = canvas_per_unit_ * box_.scale;
    for (const DrawItem& item : items) {
        const GameObject& o = item.c->object();
        WorldVisual v = world_visual(o);
        Vec2 scale = o.world_scale();
        if (item.kind == DrawnKind::sprite) {
            auto* s = static_cast<const engine::Sprite*>(item.c);
            engine::Quat r = o.rotation();
            Quad q;
            q.center = world_to_pixel(v.position);
            q.w = s->size.x * std::fabs(scale.x) * v.scale * px_per_unit;
            q.h = s->size.y * std::fabs(scale.y) * v.scale * px_per_unit;
            q.degrees = -r.screen_degrees();
            // A mirroring rotation is a vertical flip followed by its screen angle.
            q.flip_x = scale.x < 0;
            q.flip_y = (scale.y < 0) != r.mirrors();
            if (s->bleed)
                bleed(q, s->image.path, s->color);
            else if (s->image.path.empty())
                fill(q, s->color);
            else
                image(s->image.path, q, s->color);
        } else if (item.kind == DrawnKind::label) {
            auto* l = static_cast<const engine::WorldLabel*>(item.c);
            float px = l->size * std::fabs(scale.y) * v.scale * px_per_unit;
            Vec2 at = world_to_pixel(v.position);
            text(l->text, at, engine::Align::center, px, l->color,
                 l->outline.a > 0 ? std::max(1.0f, px * 0.09f) : 0, l->outline);
        } else {
            auto* e = static_cast<const engine::ParticleEffect*>(item.c);
            for (const Particle& p : particles_at(*e, v.position)) {
                Quad q;
                q.center = world_to_pixel(p.position);
                q.w = q.h = p.size * std::fabs(scale.x) * px_per_unit;
                Color c = e->color;
                c.a *= p.alpha;
                if (e->image.path.empty())
                    fill(q, c);
                else
                    image(e->image.path, q, c);
            }
        }
    }
}

// Classified once per component type: the field has thousands of components a frame.
DrawnKind Renderer::drawn_kind(const engine::Component& c) {
    auto [it, fresh] = kinds_.try_emplace(c.type(), DrawnKind::none);
    if (fresh || !c.type())
        it->second = dynamic_cast<const engine::Sprite*>(&c)           ? DrawnKind::sprite
                     : dynamic_cast<const engine::WorldLabel*>(&c)     ? DrawnKind::label
                     : dynamic_cast<const engine::ParticleEffect*>(&c) ? DrawnKind::particles
                                                                       : DrawnKind::none;
    return it->second;
}

void Renderer::draw_ui(const engine::Scene& scene) {
    const SDL_Rect canvas{
        static_cast<int>(std::lround(box_.x)), static_cast<int>(std::lround(box_.y)),
        static_cast<int>(std::lround(box_.width())), static_cast<int>(std::lround(box_.height()))};
    for (const GameObject* o : scene.ui_draw_order()) {
        auto* img = o->get<engine::UiImage>();
        auto* label = o->get<engine::Label>();
        const GameObject* parent = o->parent();
        const engine::Slider* fill_of =
            parent && parent->child(0) == o ? parent->get<engine::Slider>() : nullptr;
        if (!img && !label) continue;

        // Animators and pressed buttons on the widget or above it move and scale its rect.
        engine::Rect r = scene.rect_of(*o);
        float k = 1, dark = 1;
        for (const GameObject* a = o; a; a = a->parent()) {
            auto* an = a->get<engine::Animator>();
            auto* b = a->get<engine::Button>();
            bool sunk = b && b->pressed();
            if (!an && !sunk) continue;
            Vec2 pivot = scene.rect_of(*a).center();
            if (an) {
                r = scaled(r, pivot, an->visual_offset(), an->visual_scale());
                k *= an->visual_scale();
            }
            if (sunk) {
                r = scaled(r, pivot, {}, kPressedScale);
                k *= kPressedScale;
                dark *= kPressedShade;
            }
        }
        // Scroll views show only what lies inside them.
        engine::Rect clip{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
        for (const GameObject* a = parent; a; a = a->parent())
            if (a->get<engine::ScrollView>()) clip = intersect(clip, scene.rect_of(*a));
        // A slider's fill shows its value as the covered share of its width.
        if (fill_of) clip = intersect(clip, {r.x, r.y, r.w * fill_of->value(), r.h});
        if (clip.w <= 0 || clip.h <= 0) continue;
        Quad c = canvas_quad(clip.x, clip.y, clip.w, clip.h);
        // Every pixel the rect touches: its far edges rounded out too, as the canvas's last
        // column and row would otherwise be left undrawn at a fractional offset.
        const int px0 = static_cast<int>(std::floor(c.center.x - c.w / 2));
        const int py0 = static_cast<int>(std::floor(c.center.y - c.h / 2));
        SDL_Rect pixels{px0, py0, static_cast<int>(std::ceil(c.center.x + c.w / 2)) - px0,
                        static_cast<int>(std::ceil(c.center.y + c.h / 2)) - py0};
        SDL_Rect clipped;
        SDL_IntersectRect(&pixels, &canvas, &clipped);
        SDL_RenderSetClipRect(sdl_, &clipped);

        if (img) {
            Color tint = shade(img->color, dark);
            if (img->bleed)
                bleed(canvas_quad(r.x, r.y, r.w, r.h), img->image.path, tint);
            else if (img->image.path.empty())
                fill(canvas_quad(r.x, r.y, r.w, r.h), tint);
            else
                canvas_image(img->image.path, r.x, r.y, r.w, r.h, tint);
        }
        if (label && k > 0 && !label->text.empty()) {
            FittedText fitted = texts_.fit(label->text, label->font_size, r.w / k, r.h / k);
            float shrunk = label->font_size > 0 ? fitted.size / label->font_size : 1;
            float px = fitted.size * k * box_.scale;
            float outline =
                label->outline.a > 0 ? label->outline_width * shrunk * k * box_.scale : 0;
            Vec2 at = box_.to_pixel({label->align == engine::Align::left    ? r.x
                                     : label->align == engine::Align::right ? r.x + r.w
                                                                            : r.x + r.w / 2,
                                     r.y + r.h / 2});
            text(fitted.lines, at, label->align, px, shade(label->color, dark), outline,
                 label->outline);
        }
    }
}

void Renderer::draw_sketch(const engine::Sketch& sketch) {
    using Kind = engine::Sketch::Item::Kind;
    for (const engine::Sketch::Item& item : sketch.items) {
        const engine::Rect& r = item.rect;
        switch (item.kind) {
            case Kind::fill:
                if (item.bleed)
                    bleed(canvas_quad(r.x, r.y, r.w, r.h), {}, item.color);
                else
                    fill(canvas_quad(r.x, r.y, r.w, r.h), item.color);
                break;
            case Kind::image:
                canvas_image(item.what, r.x, r.y, r.w, r.h, item.color);
                break;
            case Kind::text:
                canvas_text(item.what, r, item.size, item.color, item.align, item.outline,
                            item.outline_color);
                break;
        }
    }
}

Renderer::Quad Renderer::canvas_quad(float x, float y, float w, float h) const {
    Quad q;
    q.center = box_.to_pixel({x + w / 2, y + h / 2});
    q.w = w * box_.scale;
    q.h = h * box_.scale;
    return q;
}

void Renderer::canvas_image(const std::string& path, float x, float y, float w, float h,
                            Color tint) {
    if (!path.empty()) image(path, canvas_quad(x, y, w, h), tint);
}

void Renderer::canvas_text(const std::string& s, const engine::Rect& r, float size, Color color,
                           engine::Align align, float outline, Color outline_color) {
    const float x = r.x, y = r.y, w = r.w, h = r.h;
    float ax = align == engine::Align::left ? x : align == engine::Align::right ? x + w : x + w / 2;
    FittedText fitted = texts_.fit(s, size, w, h);
    float shrunk = size > 0 ? fitted.size / size : 1;
    text(fitted.lines, box_.to_pixel({ax, y + h / 2}), align, fitted.size * box_.scale, color,
         outline * shrunk * box_.scale, outline_color);
}

void Renderer::image(const std::string& path, const Quad& q, Color tint) {
    if (q.w < 0.5f || q.h < 0.5f || tint.a <= 0) return;
    if (SDL_Texture* t = images_.get(path, q.w, q.h)) {
        texture(t, q, tint);
        return;
    }
    // Never a crash for a broken asset: a box that cannot be missed (the cache logged it).
    SDL_FRect box{q.center.x - q.w / 2, q.center.y - q.h / 2, q.w, q.h};
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, byte(kMagenta.r), byte(kMagenta.g), byte(kMagenta.b), 255);
    SDL_RenderFillRectF(sdl_, &box);
}

void Renderer::fill(const Quad& q, Color tint) {
    if (tint.a <= 0) return;
    const bool turned = std::fabs(q.degrees) > 0.05f && std::fabs(q.degrees) < 359.95f;
    if (turned) {
        texture(white_, q, tint);
        return;
    }
    // A plain rectangle fill: far cheaper than stretching a texture over it.
    SDL_SetRenderDrawBlendMode(sdl_, tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a));
    SDL_FRect r{q.center.x - q.w / 2, q.center.y - q.h / 2, q.w, q.h};
    SDL_RenderFillRectF(sdl_, &r);
}

void Renderer::texture(SDL_Texture* t, const Quad& q, Color tint) {
    Look look;
    look.tint = {byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    const bool turned = std::fabs(q.degrees) > 0.05f && std::fabs(q.degrees) < 359.95f;
    if (turned || q.flip_x || q.flip_y) {
        const int steps = static_cast<int>(360 / Variants::kTurnStep);
        float d = std::fmod(q.degrees, 360.0f);
        look.turn =
            static_cast<int>(std::lround((d < 0 ? d + 360 : d) / Variants::kTurnStep)) % steps;
        look.flip_x = q.flip_x;
        look.flip_y = q.flip_y;
        look.w = static_cast<int>(std::lround(q.w));
        look.h = static_cast<int>(std::lround(q.h));
    }
    const bool plain = !turned && !q.flip_x && !q.flip_y;
    if (software_ && (look != Look{} || !plain)) {
        if (SDL_Texture* v = variants_.get(t, plain ? Look{.tint = look.tint} : look)) {
            if (!plain) {
                int w = 0, h = 0;
                SDL_QueryTexture(v, nullptr, nullptr, &w, &h);
                SDL_Rect dst{static_cast<int>(std::lround(q.center.x - static_cast<float>(w) / 2)),
                             static_cast<int>(std::lround(q.center.y - static_cast<float>(h) / 2)),
                             w, h};
                if (!blit(v, static_cast<float>(dst.x), static_cast<float>(dst.y)))
                    SDL_RenderCopy(sdl_, v, nullptr, &dst);
                return;
            }
            t = v;
            tint = {1, 1, 1, 1};
        }
    }
    if (plain) {
        // The plain copy is the fast path of every renderer, the software one above all, and
        // fastest when nothing is scaled: a size within the raster's bucket takes its size.
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        float w = q.w, h = q.h;
        auto close = [](float drawn, int raster) {
            return std::fabs(drawn - static_cast<float>(raster)) <= std::max(1.0f, drawn * 0.035f);
        };
        const bool own_size = close(w, tw) && close(h, th);
        if (own_size) {
            w = static_cast<float>(tw);
            h = static_cast<float>(th);
        }
        SDL_FRect dst{std::round(q.center.x - w / 2), std::round(q.center.y - h / 2), w, h};
        const SDL_Color c{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
        if (own_size && c == SDL_Color{255, 255, 255, 255} && blit(t, dst.x, dst.y)) return;
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
        SDL_RenderCopyF(sdl_, t, nullptr, &dst);
        return;
    }
    if (software_) {
        // SDL's software triangles sample the nearest pixel and leave jagged rims on big
        // turning sprites (the balls); its own turned copy is smooth.
        SDL_SetTextureColorMod(t, look.tint.r, look.tint.g, look.tint.b);
        SDL_SetTextureAlphaMod(t, look.tint.a);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_FRect dst{q.center.x - q.w / 2, q.center.y - q.h / 2, q.w, q.h};
        int flip = (q.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (q.flip_y ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(sdl_, t, nullptr, &dst, q.degrees, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Turned or flipped: two triangles, which every renderer draws without a temporary copy.
    float a = engine::radians(q.degrees), cs = std::cos(a), sn = std::sin(a);
    SDL_Color c = look.tint;
    const float hx = q.w / 2, hy = q.h / 2;
    const float corner[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        float x = corner[i][0], y = corner[i][1];
        v[i].position = {q.center.x + x * cs - y * sn, q.center.y + x * sn + y * cs};
        v[i].color = c;
        float u = uv[i][0], w = uv[i][1];
        v[i].tex_coord = {q.flip_x ? 1 - u : u, q.flip_y ? 1 - w : w};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, t, v, 4, kIndices, 6);
}

// Art marked to bleed, drawn in its place and then on past each edge of the canvas it reaches,
// out to the screen's edges: its own pixels past the canvas first, then its outermost column or
// row drawn out, which carries a sky or a floor on without a seam (a picture scaled to cover
// the screen would no longer meet the canvas's own copy, and a mirrored one would show a
// second sun). Inside the canvas the strips fill only what the art left bare (the camera's
// shake moves it off an edge).
void Renderer::bleed(const Quad& q, const std::string& path, Color tint) {
    const bool turned = std::fabs(q.degrees) > 0.05f && std::fabs(q.degrees) < 359.95f;
    SDL_Texture* t = path.empty() || turned ? nullptr : images_.get(path, q.w, q.h);
    int tw = 0, th = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    if (turned || (!path.empty() && (tw < 1 || th < 1)) || q.w < 0.5f || q.h < 0.5f) {
        if (path.empty())
            fill(q, tint);
        else
            image(path, q, tint);
        return;
    }
    if (tint.a <= 0) return;
    if (t) image(path, q, tint);
    const SDL_Rect& c = canvas_rect_;
    // Near enough to count as reaching an edge: a shaking camera moves the art off it a little.
    const float reach_x = 0.02f * static_cast<float>(c.w),
                reach_y = 0.02f * static_cast<float>(c.h);
    const int l = static_cast<int>(std::lround(q.center.x - q.w / 2));
    const int r = static_cast<int>(std::lround(q.center.x + q.w / 2));
    const int top = static_cast<int>(std::lround(q.center.y - q.h / 2));
    const int b = static_cast<int>(std::lround(q.center.y + q.h / 2));
    const bool left = static_cast<float>(l - c.x) <= reach_x;
    const bool right = static_cast<float>(c.x + c.w - r) <= reach_x;
    const bool up = static_cast<float>(top - c.y) <= reach_y;
    const bool down = static_cast<float>(c.y + c.h - b) <= reach_y;
    // Three columns and three rows: past the left edge, the art, past the right edge.
    const int xs[4] = {left ? std::min(l, 0) : l, l, r, right ? std::max(r, out_w_) : r};
    const int ys[4] = {up ? std::min(top, 0) : top, top, b, down ? std::max(b, out_h_) : b};
    const SDL_Color k{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    SDL_Rect keep;
    SDL_RenderGetClipRect(sdl_, &keep);
    const bool kept = SDL_RenderIsClipEnabled(sdl_);
    if (!t) {
        // A plain colour is one rectangle over all of it, so a dimming has no seam to show.
        const SDL_Rect all{xs[0], ys[0], xs[3] - xs[0], ys[3] - ys[0]};
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetRenderDrawBlendMode(sdl_, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, k.r, k.g, k.b, k.a);
        SDL_RenderFillRect(sdl_, &all);
        SDL_RenderSetClipRect(sdl_, kept ? &keep : nullptr);
        return;
    }
    // Which of the texture's columns (rows) each third shows, as drawn with its flips: a strip
    // keeps one pixel in from the edges, as a raster's outermost pixels may be only partly
    // covered.
    const int in_x = tw > 2 ? 1 : 0, in_y = th > 2 ? 1 : 0;
    const int first_x = q.flip_x ? tw - 1 - in_x : in_x, last_x = q.flip_x ? in_x : tw - 1 - in_x;
    const int first_y = q.flip_y ? th - 1 - in_y : in_y, last_y = q.flip_y ? in_y : th - 1 - in_y;
    const SDL_Rect src_x[3] = {{first_x, 0, 1, 0}, {0, 0, tw, 0}, {last_x, 0, 1, 0}};
    const SDL_Rect src_y[3] = {{0, first_y, 0, 1}, {0, 0, 0, th}, {0, last_y, 0, 1}};
    const SDL_Rect inner_x{in_x, 0, tw - 2 * in_x, 0}, inner_y{0, in_y, 0, th - 2 * in_y};
    const int flip = (q.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (q.flip_y ? SDL_FLIP_VERTICAL : 0);
    // A renderer may flush its queue at each change of the mode, so it changes only when due.
    SDL_ScaleMode smooth = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(t, &smooth);
    SDL_ScaleMode mode = smooth;
    SDL_SetTextureColorMod(t, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(t, k.a);
    // The bars around the canvas, which never overlap, and the canvas itself, where the art
    // has been drawn already.
    const SDL_Rect areas[5] = {{0, 0, c.x, out_h_},
                               {c.x + c.w, 0, out_w_ - c.x - c.w, out_h_},
                               {c.x, 0, c.w, c.y},
                               {c.x, c.y + c.h, c.w, out_h_ - c.y - c.h},
                               c};
    for (int a = 0; a < 5; ++a) {
        if (areas[a].w <= 0 || areas[a].h <= 0) continue;
        SDL_RenderSetClipRect(sdl_, &areas[a]);
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix) {
                const bool strip = ix != 1 || iy != 1;
                if (a == 4 && !strip) continue;
                SDL_Rect dst{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
                SDL_Rect seen;
                if (!SDL_IntersectRect(&dst, &areas[a], &seen)) continue;
                // Along a strip's length every pixel is the same, so only what shows is drawn:
                // the software renderer would clip a pixel drawn out wide down to none.
                if (ix != 1) {
                    dst.x = seen.x;
                    dst.w = seen.w;
                }
                if (iy != 1) {
                    dst.y = seen.y;
                    dst.h = seen.h;
                }
                const SDL_Rect& across = ix == 1 && iy != 1 ? inner_x : src_x[ix];
                const SDL_Rect& down = iy == 1 && ix != 1 ? inner_y : src_y[iy];
                const SDL_Rect src{across.x, down.y, across.w, down.h};
                // A one-pixel strip drawn out keeps its own colours: smoothing would mix in
                // its neighbours, or what lies past the texture.
                const SDL_ScaleMode wanted = strip ? SDL_ScaleModeNearest : smooth;
                if (wanted != mode) SDL_SetTextureScaleMode(t, mode = wanted);
                SDL_RenderCopyEx(sdl_, t, &src, &dst, 0, nullptr,
                                 static_cast<SDL_RendererFlip>(flip));
            }
    }
    if (mode != smooth) SDL_SetTextureScaleMode(t, smooth);
    SDL_RenderSetClipRect(sdl_, kept ? &keep : nullptr);
}

bool Renderer::blit(SDL_Texture* t, float x, float y) {
    if (!canvas_) return false;
    SDL_Surface* stamp = variants_.stamp(t);
    if (!stamp) return false;
    // What the renderer has queued lands first; the picture keeps the renderer's clip.
    SDL_RenderFlush(sdl_);
    SDL_Rect keep, clip;
    SDL_GetClipRect(canvas_, &keep);
    SDL_RenderGetClipRect(sdl_, &clip);
    SDL_SetClipRect(canvas_, SDL_RenderIsClipEnabled(sdl_) ? &clip : nullptr);
    SDL_Rect dst{static_cast<int>(x), static_cast<int>(y), stamp->w, stamp->h};
    SDL_BlitSurface(stamp, nullptr, canvas_, &dst);
    SDL_SetClipRect(canvas_, &keep);
    return true;
}

void Renderer::text(const std::string& s, Vec2 anchor, engine::Align align, float px, Color color,
                    float outline_px, Color outline) {
    if (s.empty() || px < 2 || color.a <= 0) return;
    TextStyle style;
    style.px = static_cast<int>(std::lround(px));
    style.outline_px = static_cast<int>(std::lround(outline_px));
    style.align = align;
    const TextImage* ti = texts_.get(s, style);
    if (!ti) return;
    float x = align == engine::Align::left    ? anchor.x
              : align == engine::Align::right ? anchor.x - static_cast<float>(ti->w)
                                              : anchor.x - static_cast<float>(ti->w) / 2;
    float y = anchor.y - static_cast<float>(ti->h) / 2;
    // A text in an atlas is a part of its texture; a text of its own, all of it (and then a
    // software renderer may have a tinted copy of it).
    auto copy = [&](SDL_Texture* t, const SDL_Rect& at, float dx, float dy, Color tint) {
        Look look{.tint = {byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)}};
        if (software_ && look != Look{})
            if (SDL_Texture* v = variants_.get(t, look)) {
                t = v;
                tint = {1, 1, 1, 1};
            }
        SDL_SetTextureColorMod(t, byte(tint.r), byte(tint.g), byte(tint.b));
        SDL_SetTextureAlphaMod(t, byte(tint.a));
        SDL_FRect dst{dx, dy, static_cast<float>(at.w), static_cast<float>(at.h)};
        SDL_RenderCopyF(sdl_, t, &at, &dst);
    };
    if (ti->outline) {
        Color o = outline;
        o.a *= color.a;
        float off = static_cast<float>(ti->outline_px);
        copy(ti->outline, ti->outline_at, x - off, y - off, o);
    }
    copy(ti->fill, ti->fill_at, x, y, color);
}

}  // namespace platform
