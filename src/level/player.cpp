#include "level/player.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/progress.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "level/bullet.hpp"
#include "level/levelhandler.hpp"
#include "level/tags.hpp"
#include "services/services.hpp"

namespace level {

engine::CachedInstance<player> player::p1;

void player::describe(engine::Describe<player>& d) {
    d.field("firerate", &player::firerate)
        .field("tankanimation", &player::tankanimation)
        .field("bulletamount", &player::bulletamount)
        .field("startangle", &player::startangle)
        .field("endangle", &player::endangle)
        .field("ghostcolor", &player::ghostcolor)
        .field("tanktire", &player::tanktire)
        .field("bullet", &player::bullet)
        .field("bulletpos", &player::bulletpos)
        .field("tire", &player::tire)
        .field("skins", &player::skins)
        .field("effects", &player::effects)
        .field("bulletcolor", &player::bulletcolor)
        .field("souneefect", &player::souneefect)
        .field("gameovermenu", &player::gameovermenu)
        .field("buletno", &player::buletno)
        .field("rb", &player::rb)
        .field("nextfire", &player::nextfire)
        .field("newpos", &player::newpos)
        .field("oldpos", &player::oldpos)
        .field("ghoste", &player::ghoste)
        .field("respowen", &player::respowen)
        .field("bpower", &player::bpower)
        .field("freezepow", &player::freezepow)
        .field("roundbullet", &player::roundbullet)
        .field("threebullet", &player::threebullet)
        .field("rbullse", &player::rbullse)
        .field("ghostsen", &player::ghostsen)
        .field("freezese", &player::freezese)
        .field("rounbulleth", &player::rounbulleth)
        .field("fire", &player::fire)
        .field("stopmake", &player::stopmake)
        .field("prepos", &player::prepos)
        .field("ispowerclick", &player::ispowerclick)
        .op("threebulletspw", &player::threebulletspw)
        .op("ghotpw", &player::ghotpw)
        .op("frezzepw", &player::frezzepw)
        .op("roundbulletpw", &player::roundbulletpw)
        .op("lifeusebutton", &player::lifeusebutton)
        .op("playercontinue", &player::playercontinue)
        .op("loadscenc", &player::loadscenc);
}

// ---- creation ---------------------------------------------------------------------------

void player::awake() {
    rb = engine::Ref<engine::Body>::to(get<engine::Body>());
    tankanimation = engine::Ref<engine::Animator>::to(get<engine::Animator>());
    fire = engine::Ref<engine::AudioSource>::to(get<engine::AudioSource>());
    loadads();
}

void player::start() {
    setplayerskin();
    setfirerate();
    setbullet();
    if (auto* panel = gameovermenu.get()) panel->set_active(false);
    store().set_int(core::keys::once, 0);
}

void player::loadads() {
    auto* services = engine().service<services::Services>();
    if (!services) return;
    interstitial.emplace(services->ads(), services->settings().interstitial_unit);
    request = services::AdRequest{};
    interstitial->load(request);
}

void player::setplayerskin() {
    int i = store().get_int(core::keys::tank);
    // A tank id the scene has no skin for keeps the scene's own look rather than reading
    // past the list.
    if (i < 0 || static_cast<std::size_t>(i) >= skins.size()) return;
    tanktire[0]->image = skins[i].tank;
    tanktire[1]->image = skins[i].tire;
    tanktire[2]->image = skins[i].tire;
}

void player::setfirerate() {
    int p = store().get_int(core::key(core::keys::power, 1));
    int q = p == 0 ? 0 : 800 / p;
    float x = static_cast<float>(q) / 1000.0f;
    if (x > 0.04f) {
        firerate = x;
        return;
    }
    // The floor: the interval stops shrinking and every ten levels widen the fan instead.
    firerate = 0.04f;
    // Held to kMaxFan: a damaged save's fire-rate level of 100000 would otherwise make every
    // volley 10000 bullets.
    bulletamount = std::min(store().get_int(core::key(core::keys::power, 1)) / 10, kMaxFan);
    store().set_int(core::keys::amount, bulletamount);
    startangle = 2.5f * static_cast<float>(bulletamount);
    endangle = -2.5f * static_cast<float>(bulletamount);
}

void player::setbullet() {
    int back = store().get_int(core::keys::back);
    buletno = back == 3 || back == 6 ? 2 : random().range(0, 2);
}

// ---- steering and fire ------------------------------------------------------------------

void player::update() {
    const engine::Pointer& pointer = input().pointer();
    if (pointer.down && scene().pointer_over_widget(pointer.screen)) ispowerclick = true;
    if (pointer.held && !stopmake && !ispowerclick) {
        movement();
        tiremovement();
        firefun();
    }
    if (pointer.up) {
        if (auto* a = tankanimation.get()) a->set_bool("fire", false);
        ispowerclick = false;
    }
    blink();
}

// While the protection lasts the tank fades and shows again every kBlinkPhase seconds, as a
// player expects of a tank that balls cannot hurt. A colour another power writes meanwhile
// (the ghost's) is kept when the tank shows again.
void player::blink() {
    constexpr float kBlinkPhase = 0.125f;
    constexpr float kFadedAlpha = 0.25f;
    const bool fade =
        respowen && static_cast<long>((time().now() - protected_since_) / kBlinkPhase) % 2 == 0;
    if (fade == !faded_.empty()) return;
    if (fade) {
        for (auto& t : tanktire) {
            engine::Sprite* sprite = t.get();
            float before = sprite ? sprite->color.a : 0;
            if (sprite) sprite->color.a = before * kFadedAlpha;
            faded_.push_back({before, sprite ? sprite->color.a : 0});
        }
        return;
    }
    for (std::size_t i = 0; i < faded_.size() && i < tanktire.size(); ++i)
        if (engine::Sprite* sprite = tanktire[i].get();
            sprite && sprite->color.a == faded_[i].written)
            sprite->color.a = faded_[i].before;
    faded_.clear();
}

void player::movement() {
    engine::Vec2 world = scene().screen_to_world(input().pointer().screen);
    object().set_position({world.x - prepos.x, object().position().y});
    object().set_depth(0);
}

void player::tiremovement() {
    // The shift measured between the two calls before this one: one held frame late.
    float d = oldpos - newpos;
    oldpos = newpos;
    newpos = object().position().x;
    if (d == 0) return;
    tire[0]->turn(200 * d);
    tire[1]->turn(200 * d);
}

void player::firefun() {
    float now = time().now();
    if (now > nextfire) {
        if (bulletamount >= 1) {
            engine::GameObject& muzzle = *bulletpos[0].get();
            // The step divides by the count, so the last bullet stops one step short of
            // endangle.
            float step = (endangle - startangle) / static_cast<float>(bulletamount);
            float a = startangle;
            for (int i = 0; i < bulletamount; ++i) {
                muzzle.set_rotation(launch_rotation(object().position(), a));
                engine::GameObject& shot =
                    scene().instantiate(bullet[buletno], muzzle.position(), muzzle.rotation());
                if (buletno == 2)
                    if (auto* sprite = shot.get<engine::Sprite>())
                        sprite->color =
                            bulletcolor[random().range(0, static_cast<int>(bulletcolor.size()))];
                a += step;
            }
        }
        if (bpower)
            for (int k = 1; k <= 2; ++k) {
                engine::GameObject& side = *bulletpos[k].get();
                engine::GameObject& shot =
                    scene().instantiate(bullet[buletno], side.position(), side.rotation());
                if (auto* b = shot.get<level::bullet>()) b->id = 1;
            }
        soundeffectfun(0);
        nextfire = now + firerate;
    }
    if (auto* a = tankanimation.get()) a->set_bool("fire", true);
}

void player::soundeffectfun(int i) {
    static constexpr float volumes[] = {0.7f, 1, 1};
    engine::AudioSource* source = fire.get();
    if (i < 0 || i > 2 || !source || static_cast<std::size_t>(i) >= souneefect.size()) return;
    source->clip = souneefect[i];
    source->volume = volumes[i];
    source->play();
}

// ---- powers -----------------------------------------------------------------------------

// The powers share one countdown: a first second, then one more per counted second,
// so a fresh power runs 16 s and each extension of 15 adds 15 s.
engine::Routine player::countdown(int& seconds, void (*finish)(player&)) {
    co_await engine::wait_seconds(1);
    while (seconds > 0) {
        --seconds;
        co_await engine::wait_seconds(1);
    }
    finish(*this);
}

engine::Routine player::bpowerco() {
    return countdown(threebullet, [](player& p) { p.bpower = false; });
}

engine::Routine player::ghost() {
    return countdown(ghostsen, [](player& p) {
        p.tanktire[0]->color = engine::Color::white();
        p.ghoste = false;
    });
}

engine::Routine player::frezze() {
    return countdown(freezese, [](player& p) { p.freezepow = false; });
}

engine::Routine player::mrbullets() {
    return countdown(rbullse, [](player& p) {
        p.roundbullet = false;
        if (auto* turret = p.rounbulleth.get()) p.scene().destroy(*turret);
        p.rounbulleth.reset();
    });
}

// Starts a power, or gives a running one 15 more seconds; true when it has just started, so
// the caller performs the start action and starts its one countdown.
static bool start_or_extend(bool& active, int& countdown) {
    if (active) {
        countdown += 15;
        return false;
    }
    active = true;
    countdown = 15;
    return true;
}

void player::threebulletspw() {
    if (start_or_extend(bpower, threebullet)) start_routine(bpowerco());
}

void player::ghotpw() {
    if (!start_or_extend(ghoste, ghostsen)) return;
    tanktire[0]->color = ghostcolor;
    start_routine(ghost());
}

void player::frezzepw() {
    if (start_or_extend(freezepow, freezese)) start_routine(frezze());
}

void player::roundbulletpw() {
    if (!start_or_extend(roundbullet, rbullse)) return;
    engine::GameObject& turret = scene().instantiate(bullet[3], {0, 1.25f});
    turret.set_depth(0);
    rounbulleth = engine::Ref<engine::GameObject>::to(&turret);
    start_routine(mrbullets());
}

namespace {
// Each power's starter, in power id order.
constexpr void (*kStarters[])(player&) = {
    [](player& p) { p.threebulletspw(); },
    [](player& p) { p.ghotpw(); },
    [](player& p) { p.frezzepw(); },
    [](player& p) { p.roundbulletpw(); },
};
static_assert(std::size(kStarters) == std::size(core::powers), "a starter for every power");
}  // namespace

void player::startpower(int id) {
    if (id >= 0 && id < core::power_count) kStarters[id](*this);
}

// ---- contacts ---------------------------------------------------------------------------

void player::on_trigger_enter(engine::Collider& other) {
    const engine::TagId tag = other.tag_id();
    engine::GameObject& them = other.object();
    if (tag == tags::ball || tag == tags::gift_ball) {
        if (!ghoste && !respowen) gameovermenuactive();
        return;
    }
    // A pickup already taken this frame (another of its shapes, or a second touch) pays once.
    if (them.destroyed()) return;
    if (const int power = tags::power_of(tag); power >= 0) {
        scene().destroy(them);
        startpower(power);
    } else if (tag == tags::coin_ball) {
        coinpower();
        scene().destroy(them);
        soundeffectfun(1);
    } else if (tag == tags::coin) {
        core::add_to_balance(store(), 1);
        scene().destroy(them);
        soundeffectfun(2);
    }
}

void player::coinpower() {
    scene().instantiate(effects[0], object().position());
    // From 25 up to the fire-rate upgrade's price; 25 when that price is not above it.
    int r = random().range(25, store().get_int(core::key(core::keys::price, 1)));
    core::add_to_balance(store(), r);
}

// ---- the end of a run -------------------------------------------------------------------

void player::gameovermenuactive() {
    if (store().get_int(core::keys::once) >= 1) {
        loadscenc();
        return;
    }
    stopmake = true;
    engine::GameObject& panel = *gameovermenu.get();
    panel.set_active(true);
    if (store().get_int(core::keys::life) <= 0) panel.child(0)->child(0)->set_active(false);
}

void player::loadscenc() {
    // Two balls in one frame, or a tap on the panel as the last ball lands, leave only once.
    if (engine().load_pending()) return;
    if (random().range(0, 5) == 2 && interstitial) interstitial->show();
    engine().load_scene(core::scenes::game_over);
}

bool player::waitingtocontinue() const {
    const engine::GameObject* panel = gameovermenu.get();
    return panel && panel->active_self();
}

void player::lifeusebutton() {
    if (!waitingtocontinue()) return;
    int life = store().get_int(core::keys::life);
    if (life < 1) return;
    core::add_int(store(), core::keys::life, -1);
    playercontinue();
}

void player::playercontinue() {
    if (auto* panel = gameovermenu.get()) panel->set_active(false);
    // A level completed behind the panel keeps the tank stopped under its win panel.
    const levelhandler* l = levelhandler::l2(scene());
    stopmake = l && l->levelcomplete;
    start_routine(respownfun());
    store().set_int(core::keys::once, 1);
}

engine::Routine player::respownfun() {
    respowen = true;
    protected_since_ = time().now();
    co_await engine::wait_seconds(5);
    respowen = false;
}

}  // namespace level
