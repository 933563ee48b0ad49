#pragma once
// The level controller: prepares the level from the store, turns bursts into progress on the
// bar, keeps the run's score, completes the level and serves the level's buttons.

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/describe.hpp"
#include "engine/engine.hpp"
#include "services/ads.hpp"

namespace level {

// The backdrop and floor pictures of one background.
struct backgro {
    engine::Image back;
    engine::Image plat;
    static void describe(engine::Describe<backgro>& d) {
        d.field("back", &backgro::back).field("plat", &backgro::plat);
    }
};

class levelhandler : public engine::Component {
public:
    engine::Ref<engine::Label> leve1;
    engine::Ref<engine::Label> level2;
    engine::Ref<engine::Slider> levelpro;
    engine::Ref<engine::Label> scoretext;
    engine::Ref<engine::GameObject> win;
    // 0 level complete, 1 the effect of background 5, 2 the coin reward.
    std::vector<engine::Ref<engine::GameObject>> particals;
    // 0 the sky backdrop, 1 the floor.
    std::vector<engine::Ref<engine::Sprite>> backgrounds;
    std::vector<backgro> backgros;
    engine::Ref<engine::Label> coin;
    engine::Ref<engine::Label> levelcompletescore;
    engine::Ref<engine::AudioSource> sounds;  // looked up on the own object at creation
    engine::Ref<engine::GameObject> levelmenu;
    engine::Ref<engine::GameObject> pushmenu;
    engine::Ref<engine::Label> lifetext;
    std::vector<engine::Ref<engine::GameObject>> powerset;
    std::vector<engine::Image> powersimg;  // by power id
    engine::Ref<engine::UiImage> powergiftimg;
    engine::Ref<engine::GameObject> powergift;
    bool levelcomplete = false;
    int score = 0;
    int blast = 0;
    int levelvalue = 0;
    services::RewardedVideoAd* reward = nullptr;  // lives as long as the application
    services::AdRequest request;

    static engine::CachedInstance<levelhandler> l1;
    static levelhandler* l2(const engine::Scene& s) { return l1.get(s); }

    levelhandler() = default;
    levelhandler(const levelhandler&) = default;
    // The cache may point into a scene that is going away; a fresh lookup is always right.
    ~levelhandler() override { l1 = {}; }

    void start() override;
    void update() override;

    void ballblast();
    void scoreincrement();
    void levelup();
    void collectbutton();
    void okbutton();
    void loadsences(int i);
    void sharebutton();
    void homeutton();
    void pushbutton();
    void resumebutton();
    void restartbutton();
    void showrewadads();

    // Rewarded-video events. The video outlives every scene, so these reach the game through
    // the engine alone and do nothing when the level scene is gone.
    static void HandleRewardBasedVideoRewarded(engine::Engine& e);
    static void HandleRewardBasedVideoFailedToLoad(engine::Engine& e);
    static void HandleRewardBasedVideoLeftApplication(engine::Engine& e);

    static void describe(engine::Describe<levelhandler>& d);

private:
    void setplayerprefs();
    void setbaCKGROUNS();
    void loadads();
};

}  // namespace level
