#pragma once
// The game-over screen (scene 2): the run's score, the best score, how much of the last level
// was done, the balance, one upgrade, and the ways on.

#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/ui.hpp"
#include "engine/visual.hpp"
#include "menus/powerhandel.hpp"
#include "services/services.hpp"

namespace menus {

class gameover : public engine::Component {
public:
    engine::Ref<engine::Label> score;
    engine::Ref<engine::Label> hscore;
    engine::Ref<engine::Label> coin;
    engine::Ref<engine::Label> levelcomplete;
    engine::Ref<engine::GameObject> newbest;    // the cue shown when the run beat the best
    engine::Ref<engine::Animator> instruction;  // upgrade hint
    engine::Ref<engine::Animator> shopins;      // shop hint
    std::vector<powerhandel> powe;              // element 0 is on sale here

    void start() override;
    void sharebutton();
    void ratingbutton();
    void returnbutton();
    void homebutton();
    void shopmenu();
    void bpsincremnet();

    static void describe(engine::Describe<gameover>& d) {
        d.field("score", &gameover::score)
            .field("hscore", &gameover::hscore)
            .field("coin", &gameover::coin)
            .field("levelcomplete", &gameover::levelcomplete)
            .field("newbest", &gameover::newbest)
            .field("instruction", &gameover::instruction)
            .field("shopins", &gameover::shopins)
            .field("powe", &gameover::powe)
            .op("sharebutton", &gameover::sharebutton)
            .op("ratingbutton", &gameover::ratingbutton)
            .op("returnbutton", &gameover::returnbutton)
            .op("homebutton", &gameover::homebutton)
            .op("shopmenu", &gameover::shopmenu)
            .op("bpsincremnet", &gameover::bpsincremnet);
    }

private:
    // False when the balance does not parse; the hints are then left alone.
    bool setinstruction();
    void setcoin();
    services::Services* svc() const;
};

// "92 % Complete" for 92.85714: the fraction is dropped, never rounded.
std::string completion_text(float comp);

}  // namespace menus
