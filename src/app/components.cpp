#include "app/components.hpp"

#include "engine/registry.hpp"
#include "menus/backgroundholder.hpp"
#include "menus/backgroundmanger.hpp"
#include "menus/dailyreward.hpp"
#include "menus/gameover.hpp"
#include "menus/mainmenu.hpp"
#include "menus/openpanel.hpp"
#include "menus/powerbuttons.hpp"
#include "menus/powershop.hpp"
#include "menus/powertab.hpp"
#include "menus/shopmenubuttons.hpp"
#include "menus/tankholder.hpp"
#include "menus/tankmanger.hpp"

namespace app {

void register_components(engine::Registry& r) {
    r.add_engine_components();
    r.add<menus::backgroundholder>("backgroundholder");
    r.add<menus::backgroundmanger>("backgroundmanger");
    r.add<menus::dailyreward>("dailyreward");
    r.add<menus::gameover>("gameover");
    r.add<menus::mainmenu>("mainmenu");
    r.add<menus::openpanel>("openpanel");
    r.add<menus::powerbuttons>("powerbuttons");
    r.add<menus::powershop>("powershop");
    r.add<menus::powertab>("powertab");
    r.add<menus::shopmenubuttons>("shopmenubuttons");
    r.add<menus::tankholder>("tankholder");
    r.add<menus::tankmanger>("tankmanger");
}

}  // namespace app
