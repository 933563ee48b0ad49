#include "app/components.hpp"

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
#include "menus/backgroundholder.hpp"
#include "menus/backgroundmanger.hpp"
#include "menus/creditspage.hpp"
#include "menus/dailyreward.hpp"
#include "menus/gameover.hpp"
#include "menus/linkbutton.hpp"
#include "menus/mainmenu.hpp"
#include "menus/menutank.hpp"
#include "menus/openpanel.hpp"
#include "menus/powerbuttons.hpp"
#include "menus/powershop.hpp"
#include "menus/powertab.hpp"
#include "menus/shopmenubuttons.hpp"
#include "menus/soundswitch.hpp"
#include "menus/tankholder.hpp"
#include "menus/tankmanger.hpp"

namespace app {

void register_components(engine::Registry& r) {
    r.add_engine_components();
    r.add<level::bullet>("bullet");
    r.add<level::handelpowers>("handelpowers");
    r.add<level::player>("player");
    r.add<level::rounbulletpower>("rounbulletpower");
    r.add<level::ball>("ball");
    r.add<level::ballmanger>("ballmanger");
    r.add<level::coinandpower>("coinandpower");
    r.add<level::destoryer>("destoryer");
    r.add<level::giftball>("giftball");
    r.add<level::levelhandler>("levelhandler");
    r.add<level::platform>("platform");
    r.add<level::sky>("sky");
    r.add<level::skyhandelar>("skyhandelar");
    r.add<menus::backgroundholder>("backgroundholder");
    r.add<menus::backgroundmanger>("backgroundmanger");
    r.add<menus::creditspage>("creditspage");
    r.add<menus::dailyreward>("dailyreward");
    r.add<menus::gameover>("gameover");
    r.add<menus::linkbutton>("linkbutton");
    r.add<menus::mainmenu>("mainmenu");
    r.add<menus::menutank>("menutank");
    r.add<menus::openpanel>("openpanel");
    r.add<menus::powerbuttons>("powerbuttons");
    r.add<menus::powershop>("powershop");
    r.add<menus::powertab>("powertab");
    r.add<menus::shopmenubuttons>("shopmenubuttons");
    r.add<menus::soundswitch>("soundswitch");
    r.add<menus::tankholder>("tankholder");
    r.add<menus::tankmanger>("tankmanger");
}

}  // namespace app
