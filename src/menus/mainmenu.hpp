#pragma once
// The main menu (scene 0): balance, best score, the two upgrades, the hints, the banner, and
// the ways into the level, the shop, the leaderboard, sharing and links.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"
#include "menus/powerhandel.hpp"
#include "services/services.hpp"

namespace menus {

class mainmenu : public engine::Component {
public:
    engine::Ref<engine::Label> coin;
    engine::Ref<engine::Label> hscore;
    engine::Ref<engine::GameObject> settingmenu;  // opened by the scene, never by the menu
    std::vector<powerhandel> powe;                // 0 bullets per second, 1 fire rate
    engine::Ref<engine::Animator> instruction;
    engine::Ref<engine::Animator> shopinstruction;
    std::vector<engine::Ref<engine::GameObject>> iosandand;  // 0 shown, 1 hidden
    // The latest banner: it stays up while this copy lives, so it leaves with the menu.
    std::optional<services::BannerView> view;
    services::AdRequest request;

    static engine::CachedInstance<mainmenu> m1;
    static mainmenu* m2(const engine::Scene& s) { return m1.get(s); }

    void start() override;
    void on_scene_loaded() override;

    void settrext();
    static void scorereport(services::Services& s, std::int32_t score);
    void scorebutton();
    void playbutton();
    void settongbutton();
    void closebutton(engine::GameObject* menus);
    void bpsbutton();
    void fireratebutton();
    void shopbutton();
    void openpage(const std::string& urls);
    void sharebutton();

    static void describe(engine::Describe<mainmenu>& d) {
        d.field("coin", &mainmenu::coin)
            .field("hscore", &mainmenu::hscore)
            .field("settingmenu", &mainmenu::settingmenu)
            .field("powe", &mainmenu::powe)
            .field("instruction", &mainmenu::instruction)
            .field("shopinstruction", &mainmenu::shopinstruction)
            .field("iosandand", &mainmenu::iosandand)
            .op("settrext", &mainmenu::settrext)
            .op("scorebutton", &mainmenu::scorebutton)
            .op("playbutton", &mainmenu::playbutton)
            .op("settongbutton", &mainmenu::settongbutton)
            .op("closebutton", &mainmenu::closebutton)
            .op("bpsbutton", &mainmenu::bpsbutton)
            .op("fireratebutton", &mainmenu::fireratebutton)
            .op("shopbutton", &mainmenu::shopbutton)
            .op("openpage", &mainmenu::openpage)
            .op("sharebutton", &mainmenu::sharebutton);
    }

private:
    void setinstruction();
    void loadads();
    void setbackground();
    // Runs the upgrade purchase of entry i, if the scene has one.
    void buy(std::size_t i);
    services::Services* svc() const;
};

}  // namespace menus
