/*
 * Moves the ball each frame through the static helpers of the numbered ball, which share its move,
 * pos and speed state, and removes it once the level is complete. Bullet contacts raise total
 * towards finish, which start() works out from the stored upgrades and level. The hit that reaches
 * finish releases one power and destroys the ball.
 */
#include "level/giftball.hpp"

#include <algorithm>
#include <string>

#include "core/progress.hpp"
#include "engine/scene.hpp"
#include "level/ball.hpp"
#include "level/levelhandler.hpp"
#include "level/player.hpp"
#include "level/tags.hpp"

namespace level {

void giftball::start() {
    object().set_local_scale({0.8f, 0.8f});
    rb = engine::Ref<engine::Body>::to(object().body());
    stop = false;
    // Read after the scale is set, so growth in setsizes() begins at 0.8.
    size = object().local_scale();
    setminpowers();
    const engine::Store& s = store();
    // The 64-bit start keeps the sum from overflowing int. With power 1 at 3, power 0 at 25 and
    // level 7 it gives 3 + 2 + 3 + 2 = 10 hits.
    finish = core::held(std::int64_t{s.get_int(core::key(core::keys::power, 1))} +
                        s.get_int(core::key(core::keys::power, 0)) / 10 +
                        s.get_int(core::keys::level) / 2 + 2);
}

void giftball::setminpowers() {
    int stored = store().get_int(core::keys::minpowers);
    // Zero counts as not set yet: the first gift ball then stores 2, so draws cover the first two
    // templates until the stored number changes.
    if (stored != 0) {
        minpowers = stored;
        return;
    }
    store().set_int(core::keys::minpowers, 2);
    minpowers = 2;
}

void giftball::update() {
    ballmovement();
    if (levelhandler* l = levelhandler::l2(scene()); l && l->levelcomplete)
        scene().destroy(object());
}

void giftball::ballmovement() {
    engine::GameObject& o = object();
    ball::edge_pull(o);
    player* tank = player::p2(scene());
    if (tank && tank->freezepow) {
        // Held where it is: unlike a numbered ball it is neither lifted nor pulled in.
        if (rb) {
            rb->set_velocity({0, 0});
            rb->set_fixed_rotation(true);
        }
    } else {
        ball::drift(o, rb.get(), move, pos, rotspeed);
    }
    ballpostions();
}

void giftball::ballpostions() {
    ball::far_edge_pull(object());
}

void giftball::on_trigger_enter(engine::Collider& other) {
    const engine::TagId tag = other.tag_id();
    if (tag == tags::bullet) {
        ++total;
        if (total >= finish && !stop) {
            // More kinds than templates would index past the list: draw among those there are.
            int kinds = std::min(minpowers, static_cast<int>(powers.size()));
            int index = random().range(0, kinds);
            // An empty list makes kinds 0 and fails this check, so the ball goes without leaving a
            // power.
            if (index >= 0 && index < static_cast<int>(powers.size()))
                scene().instantiate(powers[index], object().position());
            scene().destroy(object());
            // Keeps a further bullet contact from releasing a second power.
            stop = true;
        }
        setsizes();
        scene().destroy(other.object());
    } else if (tag == tags::border) {
        ball::keep_off_border(object(), other, move);
    } else if (tag == tags::platform) {
        ball::bounce(*this, rb.get(), speed, pos, move);
    }
}

void giftball::setsizes() {
    if (object().local_scale().x > 1.2f) return;
    // The steps add up, because total itself rises with each hit: counted from 0, ten hits add
    // 0.055 in all, and the 28th takes the scale just past 1.2, where growth ends.
    float grow = static_cast<float>(total) / 1000.0f;
    size = {size.x + grow, size.y + grow};
    object().set_local_scale(size);
}

void giftball::describe(engine::Describe<giftball>& d) {
    d.field("powers", &giftball::powers)
        .field("total", &giftball::total)
        .field("rb", &giftball::rb)
        .field("move", &giftball::move)
        .field("speed", &giftball::speed)
        .field("rotspeed", &giftball::rotspeed)
        .field("pos", &giftball::pos)
        .field("stop", &giftball::stop)
        .field("finish", &giftball::finish)
        .field("minpowers", &giftball::minpowers)
        .field("size", &giftball::size)
        .op("setminpowers", &giftball::setminpowers)
        .op("ballmovement", &giftball::ballmovement)
        .op("ballpostions", &giftball::ballpostions)
        .op("setsizes", &giftball::setsizes);
}

}  // namespace level
