#include "TandroDesktop/chrome/menu_bar.hpp"
#include "TandroDesktop/desktop_app.hpp"

#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/base/temp_dir.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

// The demo's tray: its waiting count on the icon and in the menu, today's money, and the hot key's label.
TEST(Tray, TheDemoShowsWhatWaitsAndTheAskKey) {
    rt::test::World world;
    TempDir folder;
    AppEnvironment dev;
    dev.isDev = true;
    auto session = Launch::session(
        dev, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
        LaunchServices{
            nullptr, std::make_shared<FakeHttpTransport>(), folder.path(), folder.path() / "cache", {}, {}});
    world.runUntilIdle();

    const auto state = MenuBarState::of(*session, "tandro", "⌃Space");
    EXPECT_GT(MenuBarLabel::count(state), 0);
    EXPECT_TRUE(state.moneyToday);

    std::vector<std::string> opened;
    DesktopAppParts parts;
    parts.session = session;
    parts.name = "tandro";
    parts.openWindow = [&](const std::string& id) { opened.push_back(id); };
    parts.quit = [] {};
    parts.shortcutLabel = [] { return std::optional<std::string>("⌃Space"); };
    const auto items = DesktopApp::trayMenu(parts);
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item.title);
    EXPECT_EQ(titles[3], MenuBarMenu::waitingWords(state.needsCount));
    EXPECT_EQ(titles[4], "Today: " + *state.moneyToday);
    EXPECT_EQ(titles[6], "Ask tandro…  Super+Space");

    items[6].action();
    EXPECT_TRUE(session->askOpen.peek());
    items[7].action();
    EXPECT_EQ(opened, std::vector<std::string>{"main"});
    EXPECT_TRUE(session->approvalsOpen.peek());
}

} // namespace
} // namespace tandro
