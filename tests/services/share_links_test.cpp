/*
 * Checks the two ways out of the game: sharing an invitation and opening a web link. The message
 * is built from the settings by a plain function, then handed to the share service, which passes
 * it to the system's share sheet or falls back to the clipboard. Links are checked before they
 * reach the desktop, and the outcome is logged. A recording desktop stands in for the system, so
 * the tests read back what was copied, shared or opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "services/share.hpp"
#include "services/web_links.hpp"

using services_test::World;

namespace {

// The separator stands between "app store" and its link: two spaces for the menu's, nothing for
// the plain one, which is why the second text runs "storehttps" together.
TEST(ShareMessage, IsTheInvitationWithEitherSeparator) {
    services::Settings s = services::Settings::built_in();
    s.ios_store_link = "https://apps.apple.com/app/bouncefire/id6450000001";
    EXPECT_EQ(services::share_message(s, services::kMenuSeparator),
              "Download Bouncefire now from google play store "
              "https://play.google.com/store/apps/details?id=com.bouncefire.game or from app "
              "store  https://apps.apple.com/app/bouncefire/id6450000001");
    EXPECT_EQ(services::share_message(s, services::kPlainSeparator),
              "Download Bouncefire now from google play store "
              "https://play.google.com/store/apps/details?id=com.bouncefire.game or from app "
              "storehttps://apps.apple.com/app/bouncefire/id6450000001");
}

// The "or" appears when both links are set. With one link unset, its store is dropped along with
// its wording, and without the iOS link the separator goes too, so the text has no trailing
// spaces.
TEST(ShareMessage, TakesNameAndLinksFromTheSettingsAndLeavesOutAnUnsetLink) {
    struct Case {
        const char *android, *ios, *message;
    };
    for (const Case& c :
         {Case{"A", "I", "Download P now from google play store A or from app store  I"},
          Case{"A", "", "Download P now from google play store A"},
          Case{"", "I", "Download P now from app store  I"}, Case{"", "", "Download P now"}}) {
        services::Settings s = services::Settings::built_in();
        s.product_name = "P";
        s.android_store_link = c.android;
        s.ios_store_link = c.ios;
        EXPECT_EQ(services::share_message(s, "  "), c.message);
    }
}

TEST(Share, OnTheDesktopCopiesToTheClipboardWithAShortToast) {
    World w;
    const std::string message = services::share_message(w.services.settings(), "");
    w.services.share().share(message);
    EXPECT_EQ(w.desktop.clipboard, message);
    EXPECT_EQ(w.last_line(), "share: message=\"" + message + "\" -> clipboard");

    // A reference to the overlay's own optional, so the later checks follow the toast as it runs
    // out.
    const auto& toast = w.services.overlay().toast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text, "Copied to clipboard");
    EXPECT_FALSE(w.services.overlay().modal());
    // After 119 frames of 1/60 s the toast is still there and the 120th removes it, so it lasts
    // two seconds.
    w.run_frames(2 * 60 - 1);
    EXPECT_TRUE(toast);
    w.run_frames(1);
    EXPECT_FALSE(toast);
}

TEST(Share, WhereTheDeviceHasAShareSheetItGoesThereAndNothingIsCopied) {
    World w;
    w.desktop.can_share = true;
    const std::string message = services::share_message(w.services.settings(), "");
    w.services.share().share(message);
    EXPECT_EQ(w.desktop.shared, std::vector<std::string>{message});
    // The share sheet replaces the clipboard; the player's clipboard stays untouched and no toast
    // claims a copy.
    EXPECT_EQ(w.desktop.clipboard, "");
    EXPECT_FALSE(w.services.overlay().toast());
    EXPECT_EQ(w.last_line(), "share: message=\"" + message + "\" -> system share");
}

struct LinkCase {
    const char* url;
    bool opens;
};

TEST(Links, OnlyWebLinksReachTheBrowser) {
    const LinkCase cases[] = {
        {"http://bouncefire.example.com", true},
        {"https://bouncefire.example.com/page?x=1#top", true},
        {"HTTPS://BOUNCEFIRE.EXAMPLE.COM", true},
        {"HtTp://a", true},
        {"https://play.google.com/store/apps/details?id=com.bouncefire.game", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"JavaScript://bouncefire.example.com/%0aalert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://bouncefire.example.com", false},
        {"mailto:someone@example.com", false},
        {"http:/x", false},
        {"http:x", false},
        {"http://", false},
        {"https:///path", false},
        {"https://?q", false},
        {" https://bouncefire.example.com", false},
        {"https://bouncefire.example.com/a b", false},
        {"https://bouncefire.example.com/\n--flag", false},
        {"httpx://bouncefire.example.com", false},
        {"bouncefire.example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new World for each link starts with nothing opened and nothing logged, so the counts
        // below belong to this link alone.
        World w;
        EXPECT_EQ(w.services.links().open(c.url), c.opens);
        EXPECT_EQ(w.desktop.opened.size(), c.opens ? 1u : 0u);
        ASSERT_EQ(w.captured.lines.size(), 1u);
        // Compared with the negated flag, this checks both directions: a refused link has the
        // ending and an opened one does not.
        EXPECT_EQ(w.captured.lines[0].ends_with(" refused: not an http or https link"), !c.opens);
    }
}

// The newline is logged as \x0a and the quotes get a backslash, so text inside a link cannot end
// the quoted field or start a log line of its own.
TEST(Links, ARefusedLinkIsLoggedOnOneLine) {
    World w;
    w.services.links().open("file:///x\n\"forged\"");
    EXPECT_EQ(
        w.last_line(),
        "links: open url=\"file:///x\\x0a\\\"forged\\\"\" refused: not an http or https link");
}

// The link passes the check, but the desktop reports failure. That gives its own log wording,
// distinct from a refusal, and a toast, since the player would otherwise see nothing happen.
TEST(Links, ASystemFailureIsReportedAsOne) {
    World w;
    w.desktop.open_succeeds = false;
    EXPECT_FALSE(w.services.links().open(w.services.settings().android_store_link));
    EXPECT_EQ(
        w.last_line(),
        "links: open url=\"https://play.google.com/store/apps/details?id=com.bouncefire.game\" "
        "failed: the system did not open it");
    const auto& toast = w.services.overlay().toast();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text, services::Links::kFailedToast);
}

// The scheme alone is lowered. Host, path and query keep their case, and in the last example the
// later "HTTPS:" is left as it is because it belongs to the path.
TEST(Links, TheSchemeReachesTheSystemInLowerCase) {
    struct Case {
        const char* given;
        const char* handed_over;
    };
    for (Case c :
         {Case{"HTTPS://BOUNCEFIRE.EXAMPLE.COM/A", "https://BOUNCEFIRE.EXAMPLE.COM/A"},
          Case{"HtTp://a/B?X=Y", "http://a/B?X=Y"}, Case{"https://a/HTTPS:", "https://a/HTTPS:"}}) {
        World w;
        ASSERT_TRUE(w.services.links().open(c.given)) << c.given;
        EXPECT_EQ(w.desktop.opened, std::vector<std::string>{c.handed_over});
        EXPECT_FALSE(w.services.overlay().toast());
    }
}

}  // namespace
