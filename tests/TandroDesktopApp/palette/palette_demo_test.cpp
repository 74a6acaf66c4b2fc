/*
 * Starts the demo session with a transport that answers each request with a 401, searches in a
 * palette opened on it, and checks that the session stays signed in. Control runs from the launch
 * arguments through the session into DesktopAskState, whose palette sends its searches over the
 * same fake transport.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroDesktopApp/palette/desktop_ask_state.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/base/temp_dir.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

// The demo has no palette data of its own: the palette asks the configured server, and what it refuses,
// even with a 401, is only absent; the demo stays signed in.
TEST(PaletteDemo, ARefusedSearchIsAbsentAndNeverSignsTheDemoOut) {
    rt::test::World world;
    TempDir folder;
    auto transport = std::make_shared<FakeHttpTransport>();
    transport->setHandler([](const HttpRequest&) {
        return FakeHttpTransport::Step::json(401, R"({"error":{"code":"unauthorized","message":"No."}})");
    });
    AppEnvironment dev;
    dev.isDev = true;
    auto session =
        Launch::session(dev, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
                        LaunchServices{nullptr, transport, folder.path(), folder.path() / "cache", {}, {}});
    world.runUntilIdle();
    DesktopAskState state;
    state.openPalette(*session);
    auto palette = state.palette.peek();
    // Without a source the search would send nothing and the checks below would pass for the wrong
    // reason.
    ASSERT_TRUE(palette->source());
    palette->query = "priya";
    world.run(app::keepingAlive(palette, palette->search()));
    // Drained before the checks, so that a sign-out queued by a refused request would already
    // show.
    world.runUntilIdle();
    // A full search asks for four kinds: customers, conversations, invoices and bookings.
    EXPECT_GE(transport->requestCount(), 4u);
    // These three scopes are filled without a server answer: the ask item, the pages and the
    // actions.
    for (const auto& g : palette->groups.peek())
        EXPECT_TRUE(g.scope == PaletteScope::all || g.scope == PaletteScope::pages ||
                    g.scope == PaletteScope::actions);
    EXPECT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    EXPECT_FALSE(session->sessionEnded.peek());
    EXPECT_TRUE(session->person.peek().has_value());
}

} // namespace
} // namespace tandro
