/*
 * Fills the engine's registry with one entry per component class, pairing the type with a text
 * name. Scene files refer to the text, so a renamed class must keep its old text or those files
 * must change with it.
 */
#include "menus/menu_components.hpp"

#include "engine/registry.hpp"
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

namespace menus {

void register_components(engine::Registry& r) {
    r.add<backgroundholder>("backgroundholder");
    // The spelling is part of the name, as with tankmanger below.
    r.add<backgroundmanger>("backgroundmanger");
    r.add<creditspage>("creditspage");
    r.add<dailyreward>("dailyreward");
    r.add<gameover>("gameover");
    r.add<linkbutton>("linkbutton");
    r.add<mainmenu>("mainmenu");
    r.add<menutank>("menutank");
    r.add<openpanel>("openpanel");
    // powerhandel has no entry because it is a plain struct held inside the menus, not a
    // component.
    r.add<powerbuttons>("powerbuttons");
    r.add<powershop>("powershop");
    r.add<powertab>("powertab");
    r.add<shopmenubuttons>("shopmenubuttons");
    r.add<soundswitch>("soundswitch");
    r.add<tankholder>("tankholder");
    r.add<tankmanger>("tankmanger");
}

}  // namespace menus
