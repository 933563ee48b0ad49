#pragma once
// The tank: follows the finger along the floor and fires fans of bullets; carries the four
// timed powers, reacts to what it touches and leads to the continue panel or the game over.

#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/physics.hpp"
#include "engine/visual.hpp"
#include "services/ads.hpp"

namespace level {

// One tank's look, listed in tank-id order.
struct playerskin {
    engine::Image tank;
    engine::Image tire;  // both tires
    static void describe(engine::Describe<playerskin>& d) {
        d.field("tank", &playerskin::tank).field("tire", &playerskin::tire);
    }
};

class player : public engine::Component {
public:
    float firerate = 0;  // seconds between two shots
    engine::Ref<engine::Animator> tankanimation;
    int bulletamount = 0;  // bullets in one fan
    // The widest fan: a fire-rate level of 500, where each purchase costs an eighth more than
    // the last; play stays at a few bullets. Bounds the bullets a frame makes whatever the
    // store says.
    static constexpr int kMaxFan = 50;
    float startangle = 0;  // degrees from straight up, positive toward +x
    float endangle = 0;
    engine::Color ghostcolor;
    // 0 the tank body, 1 and 2 the tires.
    std::vector<engine::Ref<engine::Sprite>> tanktire;
    // 0..2 the bullet kinds, 3 the ring turret.
    std::vector<engine::Template> bullet;
    // 0 the fan muzzle, 1 and 2 the side muzzles.
    std::vector<engine::Ref<engine::GameObject>> bulletpos;
    std::vector<engine::Ref<engine::GameObject>> tire;
    std::vector<playerskin> skins;
    std::vector<engine::Template> effects;  // 0 the coin-ball effect
    std::vector<engine::Color> bulletcolor;
    std::vector<engine::Sound> souneefect;  // 0 shot, 1 coin ball, 2 coin
    engine::Ref<engine::GameObject> gameovermenu;
    int buletno = 0;
    engine::Ref<engine::Body> rb;
    float nextfire = 0;
    float newpos = 0;
    float oldpos = 0;
    bool ghoste = false;
    bool respowen = false;
    bool bpower = false;
    bool freezepow = false;
    bool roundbullet = false;
    int threebullet = 0;
    int rbullse = 0;
    int ghostsen = 0;
    int freezese = 0;
    engine::Ref<engine::GameObject> rounbulleth;
    std::optional<services::InterstitialAd> interstitial;
    services::AdRequest request;
    engine::Ref<engine::AudioSource> fire;
    bool stopmake = false;
    engine::Vec2 prepos;
    bool ispowerclick = false;

    static engine::CachedInstance<player> p1;
    static player* p2(const engine::Scene& s) { return p1.get(s); }

    player() = default;
    player(const player&) = default;
    // The cache may point into a scene that is going away; a fresh lookup is always right.
    ~player() override { p1 = {}; }

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    void threebulletspw();
    void ghotpw();
    void frezzepw();
    void roundbulletpw();
    // Starts the power with that id (core/powers.hpp), or extends it; an unknown id does
    // nothing.
    void startpower(int id);
    void lifeusebutton();
    void playercontinue();
    // The run stopped on a ball and the continue panel waits for a life or a video; only
    // then do the life button and the video's events continue it.
    bool waitingtocontinue() const;
    void loadscenc();

    static void describe(engine::Describe<player>& d);

private:
    void setplayerskin();
    void setfirerate();
    void setbullet();
    void movement();
    void tiremovement();
    void firefun();
    void soundeffectfun(int i);
    void loadads();
    void gameovermenuactive();
    void coinpower();
    void blink();

    engine::Routine countdown(int& seconds, void (*finish)(player&));
    engine::Routine bpowerco();
    engine::Routine ghost();
    engine::Routine frezze();
    engine::Routine mrbullets();
    engine::Routine respownfun();

    // The blink that shows the protection after a continue: when it began, and each tank
    // sprite's alpha before a faded phase with the alpha written for it.
    float protected_since_ = 0;
    struct Faded {
        float before, written;
    };
    std::vector<Faded> faded_;
};

}  // namespace level
