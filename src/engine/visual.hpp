#pragma once
// What the world looks and sounds like: sprites, world-space labels, the camera, animators,
// particle effects and audio sources. The engine keeps their state; the platform draws and
// plays them. Nothing here affects play.

#include <map>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

template <class T>
class Describe;

// An image file under assets/, by its path there ("sprites/ball0.svg").
struct Image {
    std::string path;
    friend bool operator==(const Image&, const Image&) = default;
};
// A sound clip under assets/.
struct Sound {
    std::string path;
};

class Sprite : public Component {
public:
    Image image;
    Color color;
    Vec2 size{1, 1};  // world units before the object's scale
    int order = 0;    // higher draws later
    // Art that goes on past each edge of the screen's canvas it reaches, out to the edges of
    // a taller or wider screen (a field's backdrop and floor). Drawing only: play never sees it.
    bool bleed = false;
    static void describe(Describe<Sprite>& d);
};

class WorldLabel : public Component {
public:
    std::string text;
    float size = 0.4f;  // text height in world units
    Color color;
    Color outline{0, 0, 0, 1};
    int order = 10;
    static void describe(Describe<WorldLabel>& d);
};

class Camera : public Component {
public:
    float size = 5;  // half the visible height, world units
    Color background{0, 0, 0, 1};
    static void describe(Describe<Camera>& d);
};

// One animation an animator plays while its parameter is true. The engine works out the
// visual offset and scale; play never sees them.
struct Clip {
    std::string param;
    std::string kind;     // shake, pulse, recoil, fly
    float amount = 0.1f;  // world units (or canvas pixels on widgets); pulse: scale fraction
    float period = 0.5f;  // seconds
    Vec2 to;              // fly: the offset reached at the end
    static void describe(Describe<Clip>& d);
};

class Animator : public Component {
public:
    std::vector<Clip> clips;

    void set_bool(const std::string& name, bool value);
    bool get_bool(const std::string& name) const;

    void update() override;
    Vec2 visual_offset() const { return offset_; }
    float visual_scale() const { return scale_; }
    static void describe(Describe<Animator>& d);

private:
    struct Param {
        bool value = false;
        float since = 0;  // unscaled seconds since it turned true
    };
    std::map<std::string, Param, std::less<>> params_;
    Vec2 offset_;
    float scale_ = 1;
};

class ParticleEffect : public Component {
public:
    Image image;
    Color color;
    float start_size = 1;  // world units
    int count = 16;
    float lifetime = 0.6f;  // of one particle, seconds
    float speed = 2;
    float gravity = 0;
    float duration = 0.6f;          // emission time
    bool loop = false;              // keep emitting while active
    bool destroy_when_done = true;  // effects made from templates clean up after themselves

    void start() override;
    void update() override;
    void play();
    float age() const { return age_; }
    unsigned seed() const { return seed_; }
    static void describe(Describe<ParticleEffect>& d);

private:
    float age_ = 0;
    unsigned seed_ = 0;
};

// The sounds asked for this frame, for the platform to play.
struct SoundRequest {
    std::string clip;
    float volume = 1;
    ObjectId source;  // a new request from the same source replaces what it was playing
};

class AudioSource : public Component {
public:
    Sound clip;
    float volume = 1;
    bool play_on_start = false;

    void start() override;
    void play();
    static void describe(Describe<AudioSource>& d);
};

}  // namespace engine
