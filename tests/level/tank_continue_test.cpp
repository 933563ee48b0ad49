// Ball contacts, the continue panel, the life button and the way to the game-over scene.
#include <gmock/gmock.h>

#include "level/levelhandler.hpp"
#include "tank_world.hpp"

namespace {

using tank_test::TankWorld;

// The continue panel, reached through the tank's own reference. The tank is looked up in the
// current scene, so call this after load() and don't keep the result across a scene change. In
// these tests a touch makes the panel active, and a continue hides it again.
engine::GameObject& panel(TankWorld& w) {
    return *w.tank().gameovermenu.get();
}
// Found by position, not by name: the first child of the panel's first child. Reordering the
// panel's children makes the tests look at another object.
engine::GameObject& life_button(TankWorld& w) {
    return *panel(w).child(0)->child(0);
}
// Drops the object right on the tank, wherever the tank stands at the time of the call. The two
// frames let the contact take effect, so callers can check its results at once.
void touch(TankWorld& w, const char* what = "ball") {
    w.spawn(what, w.tank().object().position());
    w.frames(2);
}
// A player's press and release on a UI object, through the scene's hit testing.
void tap(TankWorld& w, engine::GameObject& button) {
    // press() wants a world point and turns it back into a screen point, so the button's centre is
    // converted first. The frame before release() is needed: release() overwrites the raw pointer
    // state, and without that frame the press would never be seen.
    w.press(w.scene().screen_to_world(w.scene().rect_of(button).center()));
    w.frames(1);
    w.release();
    w.frames(1);
}

TEST(TankContact, AnUnprotectedTouchStopsPlayAndShowsThePanel) {
    struct Case {
        int lives;
        const char* what;
        bool life_shown;
    };
    // The life button needs at least one life: 2 and 1 show it, 0 hides it, and so does a stored
    // -1. Both kinds of ball stop play.
    for (const Case& c : {Case{2, "ball", true}, Case{0, "ball", false},
                          Case{-1, "giftball", false}, Case{1, "giftball", true}}) {
        SCOPED_TRACE(std::string(c.what) + " lives " + std::to_string(c.lives));
        TankWorld w;
        w.store().set_int("life", c.lives);
        w.load();
        // Checked before the touch, so that the panel seen afterwards is the touch's doing.
        EXPECT_FALSE(panel(w).active_self());
        touch(w, c.what);
        EXPECT_TRUE(w.tank().stopmake);
        EXPECT_TRUE(panel(w).active_self());
        EXPECT_EQ(life_button(w).active_self(), c.life_shown);
        EXPECT_EQ(w.engine().scene_index(), core::scenes::level);
    }
}

// The continue panel's shade once took every press, the stock buttons' too.
TEST(TankContact, TheStockButtonsAnswerWhileTheContinuePanelShows) {
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE("power" + std::to_string(id));
        TankWorld w;
        w.store().set_int("life", 1);
        // Two in stock, so that one tap leaves 1. A tap that counted twice would leave 0, and a
        // tap swallowed by the panel would leave 2.
        w.store().set_int("powersqty" + std::to_string(id), 2);
        w.load();
        touch(w);
        ASSERT_TRUE(panel(w).active_self());
        engine::GameObject* button = nullptr;
        // The name alone does not decide; the object must also carry a Button, since that is what
        // the tap has to reach.
        w.scene().for_each_object([&](engine::GameObject& o) {
            if (o.name == "power" + std::to_string(id) && o.get<engine::Button>()) button = &o;
        });
        ASSERT_NE(button, nullptr);
        tap(w, *button);
        EXPECT_EQ(w.store().get_int("powersqty" + std::to_string(id)), 1);
        EXPECT_TRUE(panel(w).active_self());
    }
}

// Nothing once showed the five seconds in which balls cannot hurt the tank.
TEST(TankContact, TheTankBlinksWhileProtectedAndKeepsItsColoursAfter) {
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost ? "the ghost taken while it blinks" : "plain");
        TankWorld w;
        w.store().set_int("life", 1);
        w.load();
        engine::Sprite& body = *w.tank().tanktire[0].get();
        touch(w);
        w.tank().lifeusebutton();
        // Without protection there is nothing to blink, and the counts below would mean nothing.
        ASSERT_TRUE(w.tank().respowen);
        int faded = 0, shown = 0;
        // 240 frames are 4 s, inside the five seconds of protection, so the blink cannot run out
        // while it is counted.
        for (int f = 0; f < 60 * 4; ++f) {
            w.frames(1);
            (body.color.a < 1 ? faded : shown) += 1;
            if (ghost && f == 30) w.tank().ghotpw();
        }
        // Each state must take more than 60 of the 240 frames, over a quarter, so a single flicker
        // or a tank left faded fails. The ghost run is not held to the counts and only checks the
        // colour at the end.
        if (!ghost) {
            EXPECT_GT(faded, 60);
            EXPECT_GT(shown, 60);
        }
        // 4 s and 1.5 s make 5.5 s, past the end of protection. The ghost was taken about half a
        // second in and runs for 16 s, so it is still on: the end of the blink has to leave the
        // ghost's colour, not white.
        w.seconds(1.5f);
        EXPECT_FALSE(w.tank().respowen);
        EXPECT_EQ(body.color, ghost ? w.tank().ghostcolor : engine::Color::white());
    }
}

TEST(TankContact, GhostAndProtectionIgnoreBalls) {
    struct Case {
        const char* name;
        void (*protect)(TankWorld&);
    };
    for (const Case& c : {Case{"ghost", [](TankWorld& w) { w.tank().ghotpw(); }},
                          Case{"protection", [](TankWorld& w) {
                                   w.store().set_int("life", 1);
                                   touch(w);
                                   w.tank().lifeusebutton();
                                   // A failed ASSERT returns from this lambda only, which is why
                                   // the lambda must return void; the test body would carry on.
                                   ASSERT_TRUE(w.tank().respowen);
                               }}}) {
        SCOPED_TRACE(c.name);
        TankWorld w;
        w.load();
        c.protect(w);
        touch(w);
        touch(w, "giftball");
        // The two cases would fail in different ways. A tank that has not continued yet would show
        // the panel and stop, while one that has used its continue would go to game over, so the
        // pending load and the scene are checked as well.
        EXPECT_FALSE(panel(w).active_self());
        EXPECT_FALSE(w.tank().stopmake);
        EXPECT_FALSE(w.engine().load_pending());
        EXPECT_EQ(w.engine().scene_index(), core::scenes::level);
    }
}

// One run allows one continue, however many lives are left: 3 lives become 2 with the continue,
// and the second touch ends the run without spending another.
TEST(TankContact, AfterOneContinueTheNextTouchGoesStraightToGameOver) {
    TankWorld w;
    w.store().set_int("life", 3);
    w.load();
    touch(w);
    w.tank().lifeusebutton();
    EXPECT_EQ(w.store().get_int("once"), 1);
    EXPECT_FALSE(panel(w).active_self());
    EXPECT_FALSE(w.tank().stopmake);
    // Past the five seconds of protection; any sooner and the ball would be ignored.
    w.seconds(5.1f);
    ASSERT_FALSE(w.tank().respowen);
    w.spawn("ball", w.tank().object().position());
    w.frames(2);
    EXPECT_EQ(w.engine().scene_index(), core::scenes::game_over);
    EXPECT_EQ(w.store().get_int("life"), 2);
}

// No continue has been used, so "once" cannot be what ends the run here. The second ball must
// neither leave for game over nor bring up the life button that 0 lives keep hidden.
TEST(TankContact, ATouchWhileThePanelShowsChangesNothing) {
    TankWorld w;
    w.store().set_int("life", 0);
    w.load();
    touch(w);
    touch(w);
    EXPECT_TRUE(panel(w).active_self());
    EXPECT_FALSE(life_button(w).active_self());
    EXPECT_EQ(w.engine().scene_index(), core::scenes::level);
}

TEST(TankContinue, TheLifeButtonSpendsOneLifeOnlyWhenThereIsARunToContinue) {
    struct Case {
        const char* name;
        int lives;
        bool touched;
        int presses;
        int lives_after;
        bool continued;
    };
    // The handler is called directly, even where the button would be hidden, so it must do its own
    // checking. With 3 lives and two presses, the first leaves 2 and the second finds no run
    // waiting. Without a touch all 3 remain.
    for (const Case& c :
         {Case{"one life", 1, true, 1, 0, true}, Case{"no lives", 0, true, 1, 0, false},
          Case{"pressed twice", 3, true, 2, 2, true},
          Case{"nothing to continue", 3, false, 1, 3, false}}) {
        SCOPED_TRACE(c.name);
        TankWorld w;
        w.store().set_int("life", c.lives);
        w.load();
        if (c.touched) touch(w);
        for (int i = 0; i < c.presses; ++i)
            w.tank().lifeusebutton();
        EXPECT_EQ(w.store().get_int("life"), c.lives_after);
        EXPECT_EQ(w.tank().respowen, c.continued);
        EXPECT_EQ(w.store().get_int("once"), c.continued ? 1 : 0);
        // The panel stays up only after a touch that was not continued, as with no lives; an
        // untouched tank never showed it.
        EXPECT_EQ(panel(w).active_self(), c.touched && !c.continued);
    }
}

TEST(TankContinue, ProtectionLastsFiveSeconds) {
    TankWorld w;
    w.load();
    // Called with no touch before it: unlike the life button's handler, this grants protection
    // without a stopped run.
    w.tank().playercontinue();
    w.seconds(4.9f);
    EXPECT_TRUE(w.tank().respowen);
    // 4.9 s and 0.2 s make 5.1 s, so the end must fall within the 12 frames around the five-second
    // mark.
    w.seconds(0.2f);
    EXPECT_FALSE(w.tank().respowen);
}

TEST(TankLeaving, TheInterstitialShowsOneTimeInFiveAndTheSceneLoadsRegardless) {
    for (int draw : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(draw);
        TankWorld w;
        w.load();
        w.frames(60);  // the interstitial loads
        // Scripted only after the 60 frames, so that no draw made during them can use up the
        // value.
        w.engine().random().script(draw);
        w.tank().loadscenc();
        // Of the five draws only 2 shows the ad. It is checked before the next frame because the
        // ad goes up inside the call, while the scene changes on the frame after.
        EXPECT_EQ(w.game.services().overlay().interstitial().has_value(), draw == 2);
        w.frames(1);
        EXPECT_EQ(w.engine().scene_index(), core::scenes::game_over);
    }
}

TEST(TankLeaving, TheNoThanksControlLeavesForGameOver) {
    TankWorld w;
    w.load();
    touch(w);
    engine::GameObject& close = *panel(w).child(0)->child(2);
    // The control is found by its place beside the life button; the name check catches a reordered
    // panel before the wrong object is tapped.
    ASSERT_EQ(close.name, "close");
    tap(w, close);
    EXPECT_EQ(w.engine().scene_index(), core::scenes::game_over);
}

TEST(TankContinue, ALevelCompletedBehindThePanelContinuesToItsWinPanel) {
    using Event = services::RewardedVideoAd::Event;
    struct Case {
        const char* way;
        int lives;
        bool video;
        Event event;
    };
    // The event counts only in the video cases. Leaving the application through the video
    // continues the run just as a reward does.
    for (const Case& c : {Case{"life button", 1, false, Event::rewarded},
                          Case{"video watched", 0, true, Event::rewarded},
                          Case{"left through the video", 0, true, Event::left_application}}) {
        SCOPED_TRACE(c.way);
        TankWorld w;
        w.store().set_int("life", c.lives);
        w.load();
        auto& video = w.game.services().ads().rewarded_video();
        w.frames(60);  // the video loads
        ASSERT_TRUE(video.is_loaded());
        touch(w);
        // Bullets still in flight burst the last ball after the touch.
        auto& l = *level::levelhandler::l2(w.scene());
        // Fourteen bursts are enough to complete this level, which the assert below confirms. The
        // continue panel must still be up then, or there would be no run to continue.
        for (int i = 0; i < 14; ++i)
            l.ballblast();
        ASSERT_TRUE(l.levelcomplete);
        ASSERT_TRUE(panel(w).active_self());

        if (c.video) {
            l.showrewadads();
            video.raise(c.event);
        } else {
            w.tank().lifeusebutton();
        }
        EXPECT_FALSE(panel(w).active_self());
        EXPECT_TRUE(l.win->active_self());
        EXPECT_TRUE(w.tank().stopmake);  // the win panel's stop stands
        EXPECT_TRUE(w.tank().respowen);
        EXPECT_EQ(w.store().get_int("once"), 1);
        // The same result by two routes: the life button spends the only life, 1 to 0, while the
        // video cases start at 0 and must not go below it.
        EXPECT_EQ(w.store().get_int("life"), 0);
        // A later event of the same subscription finds no run waiting and changes nothing.
        video.raise(Event::rewarded);
        EXPECT_TRUE(w.tank().stopmake);

        tap(w, *w.scene().find("ok"));
        w.frames(1);
        EXPECT_EQ(w.engine().scene_index(), core::scenes::level);
        // Looked up again because "ok" loads the level scene anew and l belonged to the old one.
        // The scene index is the same before and after, so the cleared flag and the text "2" are
        // what show the move to the next level.
        auto& next = *level::levelhandler::l2(w.scene());
        EXPECT_FALSE(next.levelcomplete);
        EXPECT_EQ(next.leve1->text, "2");
        EXPECT_EQ(w.store().get_int("levelvalue"), 17);
    }
}

}  // namespace
