/*
 * Ties each component class of the level to a name in the registry it is given.
 */
#include "level/level_components.hpp"

#include "engine/registry.hpp"
#include "level/ball.hpp"
#include "level/ballmanger.hpp"
#include "level/bullet.hpp"
#include "level/coinandpower.hpp"
#include "level/destoryer.hpp"
#include "level/giftball.hpp"
#include "level/handelpowers.hpp"
#include "level/levelhandler.hpp"
#include "level/platform.hpp"
#include "level/player.hpp"
#include "level/rounbulletpower.hpp"
#include "level/sky.hpp"
#include "level/skyhandelar.hpp"

namespace level {

// The strings must match the names in the scene files, so renaming a class must leave its string
// alone. A new component needs its include above and a line here.
void register_components(engine::Registry& r) {
    r.add<bullet>("bullet");
    r.add<handelpowers>("handelpowers");
    r.add<player>("player");
    r.add<rounbulletpower>("rounbulletpower");
    r.add<ball>("ball");
    r.add<ballmanger>("ballmanger");
    r.add<coinandpower>("coinandpower");
    r.add<destoryer>("destoryer");
    r.add<giftball>("giftball");
    r.add<levelhandler>("levelhandler");
    r.add<platform>("platform");
    r.add<sky>("sky");
    r.add<skyhandelar>("skyhandelar");
}

}  // namespace level
