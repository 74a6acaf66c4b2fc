#include "TandroApp/kit/tile_server.hpp"

#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "tests/support/loopback_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

using namespace tandro;
namespace fs = std::filesystem;
using test::LoopbackServer;
using test::Reply;

namespace {

rt::Task<void> loadInto(std::shared_ptr<kit::TileServer> tiles, ui::MapTile t,
                        std::shared_ptr<std::optional<std::string>> out) {
    auto loading = tiles->tile(t);
    *out = co_await std::move(loading);
}

// A tile server on 127.0.0.1 whose tiles are their own path, kept for ten minutes with a validator; the
// tiles it loads go into a folder of their own, through the real transport.
struct TileServerLoopback : ::testing::Test {
    rt::test::World world;
    fs::path folder = fs::temp_directory_path() / ("tandro-tiles-" + std::to_string(std::random_device{}()));
    std::unique_ptr<LoopbackServer> server = std::make_unique<LoopbackServer>();
    std::shared_ptr<app::OffMain> files = std::make_shared<app::OffMain>(app::OffMain::filesLabel);
    std::shared_ptr<kit::TileServer> tiles = make(server->url() + "/{z}/{x}/{y}.png");
    std::string cacheControl = "max-age=600";

    void SetUp() override {
        server->setHandler([this](const test::RecordedRequest& request) {
            if (request.header("If-None-Match") == "\"" + request.target + "\"")
                return Reply{.status = 304, .headers = {{"Cache-Control", cacheControl}}};
            return Reply{.status = 200,
                         .headers = {{"Content-Type", "image/png"},
                                     {"Cache-Control", cacheControl},
                                     {"ETag", "\"" + request.target + "\""}},
                         .body = "picture " + request.target};
        });
    }
    void TearDown() override {
        std::error_code e;
        fs::remove_all(folder, e);
    }

    std::shared_ptr<kit::TileServer> make(std::string address) {
        return std::make_shared<kit::TileServer>(
            kit::TileServer::Options{std::move(address), "TandroTest/1.0", kit::TileServer::standardCredit(),
                                     folder},
            makeCurlTransport(), files);
    }
    std::optional<std::string> tile(ui::MapTile t) {
        auto out = std::make_shared<std::optional<std::string>>();
        auto handle = rt::spawn(rt::mainQueue(), loadInto(tiles, t, out));
        pumpUntil([&] { return handle.done(); });
        EXPECT_TRUE(handle.done());
        return *out;
    }
    // Runs the main queue until `done`, bounded, while the transport's thread answers (time stands still).
    void pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            world.runUntilIdle();
            std::this_thread::yield();
        }
    }
    // The file queue's writes are behind the answers.
    void written() { world.runUntilIdle(); }
};

TEST_F(TileServerLoopback, ATileIsFetchedIntoTheCacheAndReadFromItWithTheServerGone) {
    EXPECT_EQ(tile({12, 1294, 2788}), "picture /12/1294/2788.png");
    ASSERT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(server->requests()[0].target, "/12/1294/2788.png");
    EXPECT_EQ(server->requests()[0].header("User-Agent"), "TandroTest/1.0");
    written();
    EXPECT_TRUE(fs::is_regular_file(tiles->fileOf({12, 1294, 2788})));

    const std::string address = server->url() + "/{z}/{x}/{y}.png";
    server.reset();
    // Fresh: straight from the disk, for another server object over the same folder too.
    EXPECT_EQ(tile({12, 1294, 2788}), "picture /12/1294/2788.png");
    tiles = make(address);
    EXPECT_EQ(tile({12, 1294, 2788}), "picture /12/1294/2788.png");
    EXPECT_EQ(tile({12, 1294, 2789}), std::nullopt); // never loaded
    // Another address keeps its tiles apart.
    tiles = make("http://127.0.0.1:1/{z}/{x}/{y}.png");
    EXPECT_EQ(tile({12, 1294, 2788}), std::nullopt);
}

TEST_F(TileServerLoopback, AStaleTileIsAskedAgainWithItsValidatorAndServesWhenTheServerIsGone) {
    ASSERT_EQ(tile({3, 1, 2}), "picture /3/1/2.png");
    written();
    world.jumpWall(std::chrono::minutes(11));
    EXPECT_EQ(tile({3, 1, 2}), "picture /3/1/2.png");
    ASSERT_EQ(server->requestCount(), 2u);
    EXPECT_EQ(server->requests()[1].header("If-None-Match"), "\"/3/1/2.png\"");
    written();
    // The 304 made it fresh again: no request for ten minutes.
    EXPECT_EQ(tile({3, 1, 2}), "picture /3/1/2.png");
    EXPECT_EQ(server->requestCount(), 2u);

    server.reset();
    world.jumpWall(std::chrono::minutes(11));
    EXPECT_EQ(tile({3, 1, 2}), "picture /3/1/2.png");
}

TEST_F(TileServerLoopback, ATileThatMustBeRevalidatedDoesNotServeStaleAndNoStoreIsNotKept) {
    cacheControl = "max-age=60, must-revalidate";
    ASSERT_TRUE(tile({1, 0, 0}));
    cacheControl = "no-store";
    ASSERT_TRUE(tile({1, 1, 0}));
    written();
    EXPECT_TRUE(fs::exists(tiles->fileOf({1, 0, 0})));
    EXPECT_FALSE(fs::exists(tiles->fileOf({1, 1, 0})));
    server.reset();
    world.jumpWall(std::chrono::minutes(2));
    EXPECT_EQ(tile({1, 0, 0}), std::nullopt);
    EXPECT_EQ(tile({1, 1, 0}), std::nullopt);
}

// Tiles outside the grid are never asked for; a file's name is the tile's numbers in the folder of the
// address's hash.
TEST_F(TileServerLoopback, OnlyTilesOfTheGridAreAskedForAndFilesAreNamedByTheirNumbers) {
    for (const ui::MapTile t : {ui::MapTile{-1, 0, 0}, ui::MapTile{20, 0, 0}, ui::MapTile{2, 4, 0},
                                ui::MapTile{2, 0, -1}, ui::MapTile{0, 1, 0}})
        EXPECT_EQ(tile(t), std::nullopt) << t.zoom << "/" << t.x << "/" << t.y;
    EXPECT_EQ(server->requestCount(), 0u);
    const fs::path file = tiles->fileOf({19, 524287, 3});
    EXPECT_EQ(file.filename(), "19-524287-3.tile");
    EXPECT_EQ(file.parent_path().parent_path(), folder);
    EXPECT_NE(make("https://a.example/{z}/{x}/{y}.png")->fileOf({1, 0, 0}).parent_path(),
              make("https://b.example/{z}/{x}/{y}.png")->fileOf({1, 0, 0}).parent_path());
    EXPECT_EQ(make("https://a.example/t/{z}/{y}/{x}?k=1")->addressOf({5, 7, 9}),
              "https://a.example/t/5/9/7?k=1");
}

// At most two loads go to the server at once; a load given up while it waits for its turn is never sent.
TEST_F(TileServerLoopback, AtMostTwoLoadsGoToTheServerAtOnce) {
    auto gate = std::make_shared<test::Gate>();
    server->setHandler([gate](const test::RecordedRequest& request) {
        Reply answer{.status = 200, .headers = {{"Cache-Control", "max-age=600"}}};
        answer.chunks =
            std::vector<Reply::Chunk>{{"picture " + request.target, std::chrono::milliseconds(0), gate}};
        return answer;
    });
    std::vector<std::shared_ptr<std::optional<std::string>>> got;
    std::vector<rt::TaskHandle<void>> loads;
    for (std::int64_t x = 0; x < 4; ++x) {
        got.push_back(std::make_shared<std::optional<std::string>>());
        loads.push_back(rt::spawn(rt::mainQueue(), loadInto(tiles, {2, x, 0}, got.back())));
    }
    world.runUntilIdle();
    ASSERT_TRUE(server->waitForRequests(2));
    loads[2].cancel();
    world.runUntilIdle();
    EXPECT_TRUE(loads[2].done());
    gate->open();
    pumpUntil([&] { return loads[0].done() && loads[1].done() && loads[3].done(); });
    EXPECT_EQ(server->requestCount(), 3u);
    EXPECT_EQ(*got[3], "picture /2/3/0.png");
    EXPECT_EQ(*got[2], std::nullopt);
}

} // namespace
