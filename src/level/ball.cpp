/*
 * Takes a ball from its entry at the side to its burst. Each update pulls it in from the edges,
 * then either holds it under the tank's freeze or lets it drift and spin. The platform trigger
 * bounces it and switches the drift on; a bullet takes one off numbers, and at zero the ball gives
 * way to an effect, coins and balls of the next class. digit keeps the starting number, which
 * still sets the children's numbers and the coins once numbers has run out.
 */
#include "level/ball.hpp"

#include <string>

#include "core/amount.hpp"
#include "core/progress.hpp"
#include "engine/scene.hpp"
#include "level/levelhandler.hpp"
#include "level/player.hpp"
#include "level/tags.hpp"

namespace level {

namespace {

constexpr float kInside = 2.45f;

// Any other class gives 0, which tells start to leave the scale as it is.
float class_scale(int catg) {
    switch (catg) {
        case 0:
            return 1.2f;
        case 1:
            return 0.9f;
        case 2:
            return 0.6f;
        default:
            return 0;
    }
}

}  // namespace

// Only x moves, as the target takes the ball's own y. From x = 3 with t = 0 and f = 0.014, one
// call gives 2.958.
void ball::towards(engine::GameObject& o, float t, float f) {
    engine::Vec2 p = o.position();
    o.set_position(p + (engine::Vec2{t, p.y} - p) * f);
}

void ball::edge_pull(engine::GameObject& o) {
    float x = o.position().x;
    if (x < -2.4f || x > 2.4f) towards(o, 0, 0.014f);
}

void ball::far_edge_pull(engine::GameObject& o) {
    if (o.position().x < -3.3f) towards(o, -2, 0.01f);
    if (o.position().x > 3.3f) towards(o, 2, 0.01f);
}

void ball::drift(engine::GameObject& o, engine::Body* body, bool moving, float target,
                 float degrees) {
    if (moving) {
        float x = o.position().x;
        if (x >= -kInside && x <= kInside) towards(o, target, 0.01f);
        o.turn(-degrees);
    }
    // Read again, since the drift may have moved the ball. One made at x = 7 keeps its body type
    // until the edge pulls bring it under 2.45.
    float x = o.position().x;
    if (body && x > -kInside && x < kInside) body->set_type(engine::BodyType::dynamic);
}

void ball::bounce(engine::Component& self, engine::Body* body, float& speed, float& target,
                  bool& moving) {
    speed = static_cast<float>(self.random().range(9, 12));
    if (body) body->set_velocity({0, speed});
    target = self.random().range(-2.5f, 2.5f);
    moving = true;
}

void ball::keep_off_border(engine::GameObject& o, const engine::Collider& border, bool moving) {
    if (!moving) return;
    o.set_position({border.object().position().x - 0.2f, o.position().y});
}

void ball::start() {
    // Whoever makes the ball must set numbers and catg before start runs. A class 0 ball given 80
    // shows 40 but keeps digit 80, so its children get 40 each.
    digit = numbers;
    if (numbers > 50 && catg == 0) numbers /= 2;
    if (text) text->text = std::to_string(numbers);
    rb = engine::Ref<engine::Body>::to(object().body());
    sp = engine::Ref<engine::Sprite>::to(get<engine::Sprite>());
    if (float s = class_scale(catg); s > 0) object().set_local_scale({s, s});
    int back = store().get_int(core::keys::back);
    parcticalnumber = (back == 3 || back == 6) ? 1 : 0;
    if (sp && static_cast<std::size_t>(parcticalnumber) < ballskin.size())
        sp->image = ballskin[parcticalnumber];
}

void ball::update() {
    engine::GameObject& o = object();
    // destoryobject writes plain digits at each hit, so a number over 1000 is put back into its
    // ball_number form here.
    if (numbers > 1000 && text) text->text = core::ball_number(numbers);
    edge_pull(o);
    player* tank = player::p2(scene());
    if (tank && tank->freezepow) {
        if (rb) {
            rb->set_velocity({0, 0});
            rb->set_fixed_rotation(true);
        }
        if (o.position().y < -2) o.set_position({o.position().x, -2});
        if (o.position().x < -2) towards(o, -1.79f, 0.1f);
        // From x = 2.5, one frozen frame gives 2.429.
        if (o.position().x > 2) towards(o, 1.79f, 0.1f);
    } else {
        drift(o, rb.get(), move, pos, rotspeed);
    }
    ballpostions();
    if (levelhandler* l = levelhandler::l2(scene()); l && l->levelcomplete) scene().destroy(o);
    setcolor();
}

void ball::setcolor() {
    std::size_t i = numbers <= 10 ? 0 : numbers <= 24 ? 1 : numbers <= 49 ? 2 : 3;
    if (sp && i < modecolor.size()) sp->color = modecolor[i];
}

void ball::ballpostions() {
    far_edge_pull(object());
}

void ball::on_trigger_enter(engine::Collider& other) {
    const engine::TagId tag = other.tag_id();
    if (tag == tags::platform) {
        bounce(*this, rb.get(), speed, pos, move);
    } else if (tag == tags::bullet) {
        // stop keeps a bullet that lands after the burst from bursting the ball again, though it
        // still scores. The bullet that bursts a ball scores twice, here and in destoryobject.
        if (numbers >= 0 && !stop) destoryobject();
        if (levelhandler* l = levelhandler::l2(scene())) l->scoreincrement();
        scene().destroy(other.object());
    } else if (tag == tags::border) {
        keep_off_border(object(), other, move);
    }
}

void ball::destoryobject() {
    --numbers;
    if (text) text->text = std::to_string(numbers);
    if (numbers > 0) return;
    stop = true;
    levelhandler* l = levelhandler::l2(scene());
    if (l) l->ballblast();
    engine::Vec2 at = object().position();
    if (static_cast<std::size_t>(parcticalnumber) < blast.size() && blast[parcticalnumber]) {
        engine::GameObject& fx = scene().instantiate(blast[parcticalnumber], at);
        if (auto* p = fx.get<engine::ParticleEffect>())
            p->start_size = catg == 0 ? 3.0f : catg == 1 ? 2.0f : 1.0f;
    }
    auto child = [&](float lo, float hi) {
        float offset = random().range(lo, hi);
        creatball(scene().instantiate(balls, {at.x + offset, at.y}));
    };
    // Class 2 has no branch, which ends the chain: a class 0 ball takes 1 + 3 * 2 = 7 bursts in
    // all.
    if (catg == 0) {
        child(0, 0.9f);
        child(-0.9f, 0);
        child(-0.9f, 0.9f);
    } else if (catg == 1) {
        child(0, 0.9f);
    }
    if (l) l->scoreincrement();
    coincreator();
    scene().destroy(object());
}

void ball::creatball(engine::GameObject& child) {
    ball* b = child.get<ball>();
    if (!b) return;
    b->catg = catg + 1;
    if (engine::Body* body = child.body()) body->set_velocity({0, 3});
    // Taken from digit, as numbers has run out by now. Integer halving turns 3 into 1, and a digit
    // of 0 or 1 still gives 1, so the child does not start at 0.
    b->numbers = (digit >= -1 && digit <= 1) ? 1 : digit / 2;
}

void ball::coincreator() {
    // The upper bound is left out, so this gives 0 to 4 coins below 50 and 0 to 7 from there.
    int count = digit < 50 ? random().range(0, 5) : random().range(0, 8);
    engine::Vec2 at = object().position();
    for (int i = 0; i < count; ++i)
        scene().instantiate(coin, {at.x + 0.09f, at.y});
}

void ball::describe(engine::Describe<ball>& d) {
    d.field("balls", &ball::balls)
        .field("blast", &ball::blast)
        .field("text", &ball::text)
        .field("coin", &ball::coin)
        .field("rb", &ball::rb)
        .field("speed", &ball::speed)
        .field("modecolor", &ball::modecolor)
        .field("ballskin", &ball::ballskin)
        .field("move", &ball::move)
        .field("pos", &ball::pos)
        .field("digit", &ball::digit)
        .field("stop", &ball::stop)
        .field("rotspeed", &ball::rotspeed)
        .field("numbers", &ball::numbers)
        .field("catg", &ball::catg)
        .field("sp", &ball::sp)
        .field("parcticalnumber", &ball::parcticalnumber)
        .op("setcolor", &ball::setcolor)
        .op("ballpostions", &ball::ballpostions)
        .op("destoryobject", &ball::destoryobject)
        .op("coincreator", &ball::coincreator);
}

}  // namespace level
