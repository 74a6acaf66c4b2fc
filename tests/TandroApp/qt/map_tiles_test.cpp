/*
 * Drives a map in a Qt window through a tile server that refuses at first, and judges the retry by
 * counting the requests that reach the server. Two clocks are at work: real time bounds the
 * waiting in pumpUntil, while the test world's clock moves by explicit advances. The order
 * matters: the failures must settle before the count is taken, and the server must recover before
 * the clock moves.
 */
#include "qt_test_support.hpp"

#include "TandroApp/kit/tile_server.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/test_world.hpp"
#include "platform/image/fake_image_codec.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/picture_files.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

using namespace tandro;
using test::LoopbackServer;
using test::Reply;
namespace fs = std::filesystem;

// The map over the program's tile server, its tiles from a server on 127.0.0.1 that is down at first: the
// map says it couldn't load, asks again after its pause, and once the server is back draws its tiles and
// the line goes.
TEST(MapTiles, TheMapHealsAfterTheTileServerWasDown) {
    qt_test::application();
    rt::test::World world;
    const fs::path folder =
        fs::temp_directory_path() / ("tandro-map-" + std::to_string(std::random_device{}()));
    LoopbackServer server;
    // The handler holds its own share of the flag, so the flag lives as long as the handler does.
    // It is atomic so that a handler running on another thread can read it while the test flips
    // it.
    auto down = std::make_shared<std::atomic<bool>>(true);
    server.setHandler([down](const test::RecordedRequest&) {
        if (*down)
            return Reply{.status = 503};
        return Reply{
            .status = 200, .headers = {{"Cache-Control", "no-store"}}, .body = test::pngFile(256, 256)};
    });
    {
        // This inner scope ends the window, the environment and the tile server before the folder
        // they were given is removed below.
        auto files = std::make_shared<app::OffMain>(app::OffMain::filesLabel);
        auto tiles = std::make_shared<kit::TileServer>(
            kit::TileServer::Options{server.url() + "/{z}/{x}/{y}.png", "TandroTest/1.0",
                                     kit::TileServer::standardCredit(), folder},
            makeCurlTransport(), files, std::make_shared<platform::FakeImageCodec>());
        ui::Environment env;
        env.set(ui::mapTilesKey, std::shared_ptr<ui::MapTiles>(tiles));
        ui::MapProps props;
        props.annotations = {{"mark", 49.28, -123.12, "", ui::UnitPoint::center()}};
        ui::Node map = ui::MapView(props, {ui::Text("6")});
        map.frame(ui::FrameSpec{.width = 400, .height = 300});
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"));
        window.resize(400, 300);
        window.mount(std::move(map));
        window.show();
        const auto offline = [&] {
            for (const auto* label : window.findChildren<QLabel*>())
                if (label->isVisibleTo(&window) && label->text() == QString("The map couldn\u2019t load."))
                    return true;
            return false;
        };
        // Runs the window and the queues (time stands still) until `done`, bounded in real time.
        const auto pumpUntil = [&](const std::function<bool()>& done, std::chrono::milliseconds most) {
            const auto limit = std::chrono::steady_clock::now() + most;
            while (!done() && std::chrono::steady_clock::now() < limit) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                window.flushNow();
                world.runUntilIdle();
            }
            return done();
        };
        ASSERT_TRUE(pumpUntil(offline, std::chrono::seconds(10)));
        // A condition that is never true makes this run for the full 300 ms, so the count taken
        // next covers the whole first round.
        pumpUntil([] { return false; }, std::chrono::milliseconds(300)); // the other tiles in view fail too
        const std::size_t asked = server.requestCount();
        // With a count of zero, the last check, at least twice the count, would hold without a
        // single request.
        ASSERT_GT(asked, 0u);
        *down = false;
        // The server already answers by now, so silence here can come only from the pause. 1.9 s
        // passes without a new request, and the further 0.1 s brings the clock to 2.0 s, when the
        // retry is due.
        world.advance(rt::secs(1.9));
        EXPECT_FALSE(
            pumpUntil([&] { return server.requestCount() > asked; }, std::chrono::milliseconds(300)));
        world.advance(rt::secs(0.1));
        EXPECT_TRUE(pumpUntil([&] { return !offline(); }, std::chrono::seconds(10)));
        // The second round must be at least as large as the first: if 6 requests failed, the total
        // must reach 12.
        EXPECT_GE(server.requestCount(), 2 * asked);
    }
    std::error_code e;
    // The error_code overload reports a failed removal through e instead of throwing, so leftovers
    // don't fail the test.
    fs::remove_all(folder, e);
}
