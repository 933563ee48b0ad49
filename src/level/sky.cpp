/*
 * Turns the stored background number into a picture index, then runs an endless routine that makes
 * one randomly sized and tinted cloud per pass.
 */
#include "level/sky.hpp"

#include "core/progress.hpp"
#include "engine/engine.hpp"
#include "level/skyhandelar.hpp"

namespace level {

void sky::start() {
    int back = store().get_int(core::keys::back);
    levelnumber = (back == 1 || back == 4) ? 0 : 1;
    if (back == 3 || back == 6) return;
    start_routine(skycreator());
}

engine::Routine sky::skycreator() {
    for (;;) {
        engine::GameObject& cloud =
            scene().instantiate(skyobj, {object().position().x, random().range(0.8f, 4.5f)});
        float s = random().range(0.3f, 0.5f);
        engine::Sprite* look = cloud.get<engine::Sprite>();
        if (look && !skycolors.empty())
            look->color = skycolors[random().range(0, static_cast<int>(skycolors.size()))];
        // When skys has no picture at this index, the cloud keeps the template's own.
        if (look && static_cast<std::size_t>(levelnumber) < skys.size())
            look->image = skys[levelnumber];
        // The cloud's skyhandelar reads its speed once, in start, and then removes itself, so the
        // speed must be written before that start runs.
        if (auto* h = cloud.get<skyhandelar>()) h->speed = random().range(0.2f, 0.8f);
        cloud.set_local_scale({s, s});
        co_await engine::wait_seconds(random().range(2.0f, 5.0f));
    }
}

void sky::describe(engine::Describe<sky>& d) {
    d.field("skys", &sky::skys)
        .field("skyobj", &sky::skyobj)
        .field("skycolors", &sky::skycolors)
        .field("levelnumber", &sky::levelnumber);
}

}  // namespace level
