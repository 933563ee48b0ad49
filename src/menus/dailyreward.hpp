#pragma once
// Once per calendar day the main menu refills the lives and offers a coin gift, added to the
// balance when it is collected, while a short animation plays.

#include <string>

#include "engine/component.hpp"
#include "engine/date.hpp"
#include "engine/describe.hpp"
#include "engine/routine.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"
#include "services/ads.hpp"

namespace menus {

class dailyreward : public engine::Component {
public:
    engine::Ref<engine::GameObject> dailrewardobj;  // the gift panel
    engine::Ref<engine::Label> lifetext;
    engine::Ref<engine::Label> coin;     // the gift amount on the panel
    engine::Ref<engine::Label> caption;  // what the panel says of the lives
    engine::Ref<engine::AudioSource> coincollect;
    engine::Ref<engine::Animator> coinanimtion;         // "start": the coins fly off
    int coins = 0;                                      // today's gift
    services::RewardedVideoAd* basedVideoAd = nullptr;  // no video doubles the gift yet
    services::AdRequest request;

    void start() override;
    void okbutton();

    static void describe(engine::Describe<dailyreward>& d) {
        d.field("dailrewardobj", &dailyreward::dailrewardobj)
            .field("lifetext", &dailyreward::lifetext)
            .field("coin", &dailyreward::coin)
            .field("caption", &dailyreward::caption)
            .field("coincollect", &dailyreward::coincollect)
            .field("coinanimtion", &dailyreward::coinanimtion)
            .field("coins", &dailyreward::coins)
            .op("okbutton", &dailyreward::okbutton);
    }

private:
    void dailylifeandcoin();
    void settext(bool first);
    engine::Routine waitforcoins();
    bool collecting_ = false;  // the gift is taken: a second OK press adds nothing more
};

// The text stored under `day`: the date at midnight, "12/23/2026 12:00:00 AM". Only its
// equality with another day's text matters.
std::string day_text(const engine::Date& date);

}  // namespace menus
