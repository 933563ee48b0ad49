/*
 * Advances the time-driven side of visuals and sound. Animator turns named switches into an offset
 * and a scale, ParticleEffect ages itself and may destroy its object, and AudioSource queues
 * requests on the engine's sound list. Animator runs on unscaled time and ParticleEffect on scaled
 * time, so at time scale 0 the clips go on while the particles stand still.
 */
#include "engine/visual.hpp"

#include <cmath>

#include "engine/describe.hpp"
#include "engine/engine.hpp"
#include "engine/physics.hpp"
#include "engine/portable_math.hpp"

namespace engine {

namespace {
constexpr float kMaxEffectSeconds = 3600;  // a particle's life, an effect's length
constexpr float kMaxParticles = 10000;     // of one effect, drawn every frame
}  // namespace

void Sprite::describe(Describe<Sprite>& d) {
    d.field("image", &Sprite::image)
        .field("color", &Sprite::color)
        .field("size", &Sprite::size)
        .field("order", &Sprite::order)
        .field("bleed", &Sprite::bleed);
}

void WorldLabel::describe(Describe<WorldLabel>& d) {
    d.field("text", &WorldLabel::text)
        .field("size", &WorldLabel::size, {0, kMaxExtent})
        .field("color", &WorldLabel::color)
        .field("outline", &WorldLabel::outline)
        .field("order", &WorldLabel::order);
}

void Camera::describe(Describe<Camera>& d) {
    d.field("size", &Camera::size).field("background", &Camera::background);
}

void Clip::describe(Describe<Clip>& d) {
    static const codec_detail::ChoiceCodec kinds({"shake", "pulse", "recoil", "fly"});
    d.field("param", &Clip::param)
        .field("kind", &Clip::kind, kinds)
        .field("amount", &Clip::amount)
        .field("period", &Clip::period)
        .field("to", &Clip::to);
}

// Only a turn from false to true restarts the time; setting true again lets running clips go on
// undisturbed. A name not seen before is added here.
void Animator::set_bool(const std::string& name, bool value) {
    Param& p = params_[name];
    if (value && !p.value) p.since = 0;
    p.value = value;
}

bool Animator::get_bool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.value;
}

// The look of each clip as a function of the time since its parameter turned true.
void Animator::update() {
    // Rebuilt from rest each frame, so offsets do not pile up over frames and the object returns
    // to its place once its parameters are false.
    offset_ = {};
    scale_ = 1;
    float dt = time().unscaled_delta;
    // Time is kept per parameter, not per clip, so clips that share one stay in step. It moves on
    // before the clips read it.
    for (auto& [name, p] : params_)
        if (p.value) p.since += dt;
    for (const Clip& c : clips) {
        auto it = params_.find(c.param);
        if (it == params_.end() || !it->second.value) continue;
        float t = it->second.since;
        // A period of zero or less counts as one second, which also keeps the division below
        // defined.
        float period = c.period > 0 ? c.period : 1;
        float phase = t / period;
        if (c.kind == "shake") {
            // Three swings across and four up and down in each period, so the path is not a
            // straight line.
            offset_.x += c.amount * portable::sin(phase * 2 * kPi * 3.0f);
            offset_.y += c.amount * portable::sin(phase * 2 * kPi * 4.0f + 1.0f);
        } else if (c.kind == "pulse") {
            // Swells from 1 to 1 + amount at mid-period and back: an amount of 0.2 at phase 0.5
            // gives 1.2.
            scale_ *= 1 + c.amount * 0.5f * (1 - portable::cos(phase * 2 * kPi));
        } else if (c.kind == "recoil") {
            // The fraction restarts the kick each period: full amount at k = 0, a quarter of it at
            // k = 0.5.
            float k = phase - std::floor(phase);
            offset_.y -= c.amount * (1 - k) * (1 - k);
        } else if (c.kind == "fly") {
            // Held at 1 after one period, so the object stays at its goal at half scale while the
            // parameter is true. Halfway through, ease is 0.5 and the scale 0.75.
            float k = std::min(1.0f, phase);
            float ease = k * k * (3 - 2 * k);
            offset_ = offset_ + c.to * ease;
            scale_ *= 1 - 0.5f * ease;
        }
    }
}

void Animator::describe(Describe<Animator>& d) {
    d.field("clips", &Animator::clips);
}

void ParticleEffect::start() {
    play();
}

void ParticleEffect::play() {
    age_ = 0;
    // Taken from the object's serial, so playing again on the same object gives the same seed.
    seed_ = object().id().serial * 2654435761u;
}

void ParticleEffect::update() {
    age_ += time().delta;
    // Waits out a last particle born as the effect ends: duration 2 and lifetime 1 keep the object
    // until age passes 3.
    if (destroy_when_done && !loop && age_ > duration + lifetime) scene().destroy(object());
}

void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.field("image", &ParticleEffect::image)
        .field("color", &ParticleEffect::color)
        .field("start_size", &ParticleEffect::start_size, {0, kMaxExtent})
        .field("count", &ParticleEffect::count, {0, kMaxParticles})
        .field("lifetime", &ParticleEffect::lifetime, {0, kMaxEffectSeconds})
        .field("speed", &ParticleEffect::speed, {-kMaxSpeed, kMaxSpeed})
        .field("gravity", &ParticleEffect::gravity, {-kMaxSpeed, kMaxSpeed})
        .field("duration", &ParticleEffect::duration, {0, kMaxEffectSeconds})
        .field("loop", &ParticleEffect::loop)
        .field("destroy_when_done", &ParticleEffect::destroy_when_done);
}

void AudioSource::start() {
    if (play_on_start) play();
}

void AudioSource::play() {
    // A source without a clip queues nothing.
    if (!clip.path.empty()) engine().sounds().push_back({clip.path, volume, object().id()});
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("play_on_start", &AudioSource::play_on_start);
}

}  // namespace engine
