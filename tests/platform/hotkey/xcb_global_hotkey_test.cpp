/*
 * Runs the global hot key against a real X server, with two clients on it. The first owns the hot
 * key under test; the second grabs competing keys and types through XTEST. Typed keys only queue
 * up until pump() sends them, waits for the server and hands the resulting events to the hot key,
 * whose handlers append to a list that the tests compare. One server serves all tests here, so
 * keyboard state such as Num Lock has to be put back by the test that changes it.
 */
#include "platform/hotkey/xcb_global_hotkey.hpp"
#include "tests/support/x_server.hpp"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace tandro::platform::hotkey {
namespace {

namespace M = StoredModifier;

using tandro::test::XServer;

// Started on first use and kept until the program ends, so tests share one server process.
XServer& server() {
    static XServer s;
    return s;
}

struct Connection {
    xcb_connection_t* c = nullptr;
    // xcb_connect returns a connection object even when it fails, so failure shows only through
    // xcb_connection_has_error, and disconnecting is valid either way.
    explicit Connection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {}
    ~Connection() { xcb_disconnect(c); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
};

class XcbGlobalHotkeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (server().display().empty())
            GTEST_SKIP() << "Xvfb could not be started; the X hot-key test needs it";
        ours_ = std::make_unique<Connection>(server().display());
        other_ = std::make_unique<Connection>(server().display());
        ASSERT_FALSE(xcb_connection_has_error(ours_->c));
        ASSERT_FALSE(xcb_connection_has_error(other_->c));
        hotkey_ = XcbGlobalHotkey::make(ours_->c);
        hotkey_->setHandlers(
            [this](std::uint32_t t) { events_.push_back("pressed@" + std::to_string(t != 0)); },
            [this](std::uint32_t) { events_.push_back("released"); });
        symbols_ = xcb_key_symbols_alloc(other_->c);
    }
    // This runs after a skipped or failed SetUp too, when the symbols may still be null. The hot
    // key and the symbols go first, while the connections they were made on are still open.
    void TearDown() override {
        hotkey_.reset();
        if (symbols_)
            xcb_key_symbols_free(symbols_);
    }

    // The list of key codes belongs to the caller and is null when no key carries the keysym; the
    // result is then 0, which is no valid key code.
    xcb_keycode_t code(std::uint32_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        const xcb_keycode_t out = codes ? codes[0] : 0;
        std::free(codes);
        return out;
    }
    // Types through XTEST on the other client, as a person at the keyboard would.
    void fake(std::uint8_t type, std::uint32_t keysym) {
        xcb_test_fake_input(other_->c, type, code(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Reads our connection's events until the other client's round trip shows all were delivered.
    void pump() {
        // The order matters. The first round trip makes the server process the typed keys; the
        // second brings in whatever it sent our client before replying. After that, polling
        // without blocking finds all the events.
        xcb_flush(other_->c);
        std::free(xcb_get_input_focus_reply(other_->c, xcb_get_input_focus(other_->c), nullptr));
        std::free(xcb_get_input_focus_reply(ours_->c, xcb_get_input_focus(ours_->c), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(ours_->c)) {
            hotkey_->handle(e);
            std::free(e);
        }
    }

    std::unique_ptr<Connection> ours_, other_;
    std::unique_ptr<XcbGlobalHotkey> hotkey_;
    xcb_key_symbols_t* symbols_ = nullptr;
    std::vector<std::string> events_;
};

TEST_F(XcbGlobalHotkeyTest, AKeyAnotherClientGrabbedFirstIsRefused) {
    auto cookie = xcb_grab_key_checked(other_->c, 1, other_->root(), XMask::mod1, code(XKB_KEY_space),
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // The check waits for the server's answer, so the other client's grab is in place before ours
    // is tried. X refuses a second client the same key and modifiers.
    ASSERT_EQ(xcb_request_check(other_->c, cookie), nullptr);
    EXPECT_FALSE(hotkey_->grab({49, M::option}));
    EXPECT_TRUE(hotkey_->grab({49, M::control | M::option})) << "another chord is free";
    EXPECT_FALSE(hotkey_->grab({103, M::function})) << "fn cannot be grabbed";
}

// How a person presses the chord: its modifier, whether Num Lock is on, and which key is let go first.
struct Press {
    const char* name;
    std::int64_t modifiers;
    std::uint32_t modifierKey;
    bool numLock;
    bool modifierLetGoFirst;
    friend void PrintTo(const Press& press, std::ostream* out) { *out << press.name; }
};

class XcbGlobalHotkeyPressTest : public XcbGlobalHotkeyTest, public ::testing::WithParamInterface<Press> {};

TEST_P(XcbGlobalHotkeyPressTest, EveryPressIsOnePressedAndOneReleased) {
    const Press& way = GetParam();
    // Asserted before Num Lock is touched, so a refused grab leaves the shared server's keyboard
    // as it was.
    ASSERT_TRUE(hotkey_->grab({49, way.modifiers}));
    auto toggleNumLock = [&] {
        fake(XCB_KEY_PRESS, XKB_KEY_Num_Lock);
        fake(XCB_KEY_RELEASE, XKB_KEY_Num_Lock);
    };
    // Num Lock adds its own modifier to the state of every key event, and X matches a grab on the
    // exact modifiers. A grab of the bare chord alone would miss these presses.
    if (way.numLock)
        toggleNumLock();
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        fake(XCB_KEY_PRESS, way.modifierKey);
        fake(XCB_KEY_PRESS, XKB_KEY_space);
        fake(XCB_KEY_PRESS, XKB_KEY_space); // held: a repeat
        if (way.modifierLetGoFirst) {
            fake(XCB_KEY_RELEASE, way.modifierKey);
            fake(XCB_KEY_PRESS, XKB_KEY_space); // still held: a repeat without the modifier
            fake(XCB_KEY_RELEASE, XKB_KEY_space);
        } else {
            fake(XCB_KEY_RELEASE, XKB_KEY_space);
            fake(XCB_KEY_RELEASE, way.modifierKey);
        }
        pump();
        // Each round adds one pair however many repeats were typed, so five rounds make ten
        // entries.
        expected.insert(expected.end(), {"pressed@1", "released"});
    }
    EXPECT_EQ(events_, expected);

    events_.clear();
    fake(XCB_KEY_PRESS, XKB_KEY_space);
    fake(XCB_KEY_RELEASE, XKB_KEY_space);
    pump();
    EXPECT_TRUE(events_.empty()) << "space alone is not the chord";
    // Toggled a second time to switch it off again for the tests that follow on the same server.
    if (way.numLock) {
        toggleNumLock();
        pump();
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, XcbGlobalHotkeyPressTest,
    ::testing::Values(Press{"AltLetGoLast", M::option, XKB_KEY_Alt_L, false, false},
                      Press{"AltWithNumLockOn", M::option, XKB_KEY_Alt_L, true, false},
                      Press{"SuperLetGoFirst", M::control, XKB_KEY_Super_L, false, true},
                      Press{"AltLetGoFirstWithNumLockOn", M::option, XKB_KEY_Alt_L, true, true}),
    [](const ::testing::TestParamInfo<Press>& info) { return std::string(info.param.name); });

// The grab that a press starts ends before the key is let go (our own program took the keyboard and let it
// go, the focus moved away): the release goes elsewhere, the press counts as released, and the next press
// is a press.
TEST_F(XcbGlobalHotkeyTest, APressAfterALostReleaseIsAPress) {
    ASSERT_TRUE(hotkey_->grab({49, M::option}));
    // The second round shows that the lost release left no key counted as held: its press must be
    // reported anew, not taken for a repeat.
    for (int i = 0; i < 2; ++i) {
        fake(XCB_KEY_PRESS, XKB_KEY_Alt_L);
        fake(XCB_KEY_PRESS, XKB_KEY_space);
        pump();
        // Ends the active grab that the key press started, while the grab on the chord itself
        // stays. It is flushed at once so that it is sent before the releases are typed.
        xcb_ungrab_keyboard(ours_->c, XCB_CURRENT_TIME);
        xcb_flush(ours_->c);
        fake(XCB_KEY_RELEASE, XKB_KEY_space);
        fake(XCB_KEY_RELEASE, XKB_KEY_Alt_L);
        pump();
    }
    EXPECT_EQ(events_, (std::vector<std::string>{"pressed@1", "released", "pressed@1", "released"}));
}

TEST_F(XcbGlobalHotkeyTest, AReleasedKeyIsFreeForOthers) {
    ASSERT_TRUE(hotkey_->grab({40, M::command | M::shift}));
    hotkey_->release();
    // The same chord in X's terms: command is Control there, and key 40 is k. No error means that
    // our grab is gone from the server.
    auto cookie = xcb_grab_key_checked(other_->c, 1, other_->root(), XMask::control | XMask::shift,
                                       code(XKB_KEY_k), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    EXPECT_EQ(xcb_request_check(other_->c, cookie), nullptr);
}

} // namespace
} // namespace tandro::platform::hotkey
