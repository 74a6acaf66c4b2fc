#include "TandroApp/kit/tile_server.hpp"

#include "api/client/http_caching.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "platform/image/fake_image_codec.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/picture_files.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>

using namespace tandro;
namespace fs = std::filesystem;
using test::LoopbackServer;
using test::Reply;

namespace {

// The server's tile at this path: a picture named by it.
std::string tileOf(std::string_view path) {
    return test::pngFile(1, 1, path);
}

rt::Task<void> loadInto(std::shared_ptr<kit::TileServer> tiles, ui::MapTile t,
                        std::shared_ptr<std::optional<std::string>> out) {
    auto loading = tiles->answer(t);
    *out = co_await std::move(loading);
}

rt::Task<void> pictureInto(std::shared_ptr<kit::TileServer> tiles, ui::MapTile t,
                           std::shared_ptr<std::optional<ui::MapTiles::Picture>> out) {
    auto loading = tiles->tile(t);
    *out = co_await std::move(loading);
}

// The real transport, counting the body's bytes as they reach the reader.
struct CountingTransport final : HttpTransport {
    std::shared_ptr<HttpTransport> inner = makeCurlTransport();
    std::shared_ptr<std::atomic<std::size_t>> bytes = std::make_shared<std::atomic<std::size_t>>(0);

    struct Counted final : HttpBodyStream {
        std::unique_ptr<HttpBodyStream> inner;
        std::shared_ptr<std::atomic<std::size_t>> bytes;
        const HttpResponseHead& head() const override { return inner->head(); }
        rt::Task<std::optional<std::string>> next() override { return read(inner.get(), bytes); }
        static rt::Task<std::optional<std::string>> read(HttpBodyStream* from,
                                                         std::shared_ptr<std::atomic<std::size_t>> bytes) {
            auto reading = from->next();
            auto piece = co_await std::move(reading);
            if (piece)
                *bytes += piece->size();
            co_return piece;
        }
    };
    rt::Task<HttpResponse> load(HttpRequest request) override { return inner->load(std::move(request)); }
    rt::Task<std::unique_ptr<HttpBodyStream>> stream(HttpRequest request) override {
        return open(inner, std::move(request), bytes);
    }
    static rt::Task<std::unique_ptr<HttpBodyStream>> open(std::shared_ptr<HttpTransport> inner,
                                                          HttpRequest request,
                                                          std::shared_ptr<std::atomic<std::size_t>> bytes) {
        auto opening = inner->stream(std::move(request));
        auto stream = std::make_unique<Counted>();
        stream->inner = co_await std::move(opening);
        stream->bytes = std::move(bytes);
        co_return stream;
    }
};

// A tile server on 127.0.0.1 whose tiles are their own path, kept for ten minutes with a validator; the
// tiles it loads go into a folder of their own, through the real transport.
struct TileServerLoopback : ::testing::Test {
    rt::test::World world;
    fs::path folder = fs::temp_directory_path() / ("tandro-tiles-" + std::to_string(std::random_device{}()));
    std::unique_ptr<LoopbackServer> server = std::make_unique<LoopbackServer>();
    std::shared_ptr<app::OffMain> files = std::make_shared<app::OffMain>(app::OffMain::filesLabel);
    std::shared_ptr<platform::FakeImageCodec> codec = std::make_shared<platform::FakeImageCodec>();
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
                         .body = test::pngFile(1, 1, request.target)};
        });
    }
    void TearDown() override {
        std::error_code e;
        fs::remove_all(folder, e);
    }

    std::shared_ptr<kit::TileServer> make(std::string address, std::size_t mostFiles = 5000,
                                          std::shared_ptr<HttpTransport> transport = makeCurlTransport()) {
        return std::make_shared<kit::TileServer>(
            kit::TileServer::Options{std::move(address), "TandroTest/1.0", kit::TileServer::standardCredit(),
                                     folder, 19, mostFiles},
            std::move(transport), files, codec);
    }
    // The tile's answer (its bytes as the server gave them).
    std::optional<std::string> tile(ui::MapTile t) {
        auto out = std::make_shared<std::optional<std::string>>();
        auto handle = rt::spawn(rt::mainQueue(), loadInto(tiles, t, out));
        pumpUntil([&] { return handle.done(); });
        EXPECT_TRUE(handle.done());
        return *out;
    }
    // The tile's picture.
    std::optional<ui::MapTiles::Picture> picture(ui::MapTile t) {
        auto out = std::make_shared<std::optional<ui::MapTiles::Picture>>();
        auto handle = rt::spawn(rt::mainQueue(), pictureInto(tiles, t, out));
        pumpUntil([&] { return handle.done(); });
        EXPECT_TRUE(handle.done());
        return *out;
    }
    // The tiles on disk, every address's.
    std::size_t filesKept() const {
        std::size_t n = 0;
        std::error_code e;
        for (auto it = fs::recursive_directory_iterator(folder, e);
             !e && it != fs::recursive_directory_iterator(); it.increment(e))
            n += it->is_regular_file() ? 1 : 0;
        return n;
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
    EXPECT_EQ(tile({12, 1294, 2788}), tileOf("/12/1294/2788.png"));
    ASSERT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(server->requests()[0].target, "/12/1294/2788.png");
    EXPECT_EQ(server->requests()[0].header("User-Agent"), "TandroTest/1.0");
    written();
    EXPECT_TRUE(fs::is_regular_file(tiles->fileOf({12, 1294, 2788})));

    const std::string address = server->url() + "/{z}/{x}/{y}.png";
    server.reset();
    // Fresh: straight from the disk, for another server object over the same folder too.
    EXPECT_EQ(tile({12, 1294, 2788}), tileOf("/12/1294/2788.png"));
    tiles = make(address);
    EXPECT_EQ(tile({12, 1294, 2788}), tileOf("/12/1294/2788.png"));
    EXPECT_EQ(tile({12, 1294, 2789}), std::nullopt); // never loaded
    // Another address keeps its tiles apart.
    tiles = make("http://127.0.0.1:1/{z}/{x}/{y}.png");
    EXPECT_EQ(tile({12, 1294, 2788}), std::nullopt);
}

TEST_F(TileServerLoopback, AStaleTileIsAskedAgainWithItsValidatorAndServesWhenTheServerIsGone) {
    ASSERT_EQ(tile({3, 1, 2}), tileOf("/3/1/2.png"));
    written();
    world.jumpWall(std::chrono::minutes(11));
    EXPECT_EQ(tile({3, 1, 2}), tileOf("/3/1/2.png"));
    ASSERT_EQ(server->requestCount(), 2u);
    EXPECT_EQ(server->requests()[1].header("If-None-Match"), "\"/3/1/2.png\"");
    written();
    // The 304 made it fresh again: no request for ten minutes.
    EXPECT_EQ(tile({3, 1, 2}), tileOf("/3/1/2.png"));
    EXPECT_EQ(server->requestCount(), 2u);

    server.reset();
    world.jumpWall(std::chrono::minutes(11));
    EXPECT_EQ(tile({3, 1, 2}), tileOf("/3/1/2.png"));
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
        answer.chunks = std::vector<Reply::Chunk>{
            {test::pngFile(1, 1, request.target), std::chrono::milliseconds(0), gate}};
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
    EXPECT_EQ(*got[3], tileOf("/2/3/0.png"));
    EXPECT_EQ(*got[2], std::nullopt);
}

// The bound holds for the whole folder at every write while the program runs: the tiles of an address no
// longer set count with this one's and go first, being the oldest, and their folder goes with its last.
TEST_F(TileServerLoopback, TheFileBoundHoldsForTheWholeFolderAtEveryWrite) {
    tiles = make(server->url() + "/{z}/{x}/{y}.png", 3);
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(24);
    const fs::path old = make("https://old.example/{z}/{x}/{y}.png")->fileOf({1, 0, 0}).parent_path();
    fs::create_directories(old);
    for (const char* name : {"1-0-0.tile", "1-1-0.tile"}) {
        std::ofstream(old / name) << "kept";
        fs::last_write_time(old / name, before);
    }
    std::ofstream(old / ".1-1-1.tile.Ab12Cd") << "half";
    std::ofstream(old / "notes.txt") << "not ours";

    for (std::int64_t x = 0; x < 5; ++x) {
        ASSERT_TRUE(tile({3, x, 0}));
        written();
        EXPECT_LE(filesKept(), 4u) << x; // three tiles and the file not ours
    }
    EXPECT_FALSE(fs::exists(old / "1-0-0.tile"));
    EXPECT_FALSE(fs::exists(old / "1-1-0.tile"));
    EXPECT_FALSE(fs::exists(old / ".1-1-1.tile.Ab12Cd"));
    EXPECT_TRUE(fs::exists(old / "notes.txt"));
    for (std::int64_t x = 0; x < 5; ++x)
        EXPECT_EQ(fs::exists(tiles->fileOf({3, x, 0})), x >= 2) << x;
    // A tile written again is the newest.
    world.jumpWall(std::chrono::minutes(11));
    ASSERT_TRUE(tile({3, 2, 0}));
    written();
    ASSERT_TRUE(tile({3, 5, 0}));
    written();
    EXPECT_TRUE(fs::exists(tiles->fileOf({3, 2, 0})));
    EXPECT_FALSE(fs::exists(tiles->fileOf({3, 3, 0})));
    EXPECT_EQ(filesKept(), 4u);

    // Without a file of another kind, a server's folder goes with its last tile.
    fs::remove(old / "notes.txt");
    fs::create_directories(old);
    std::ofstream(old / "1-0-0.tile") << "kept";
    fs::last_write_time(old / "1-0-0.tile", before);
    tiles = make(server->url() + "/{z}/{x}/{y}.png", 3);
    ASSERT_TRUE(tile({3, 6, 0}));
    written();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(filesKept(), 3u);
}

// A tile's answer is decoded off the main thread into a picture no larger than a standard tile; an answer
// too long, a picture larger than a tile may be, or no picture at all gives none.
TEST_F(TileServerLoopback, ATileTooLargeInBytesOrPixelsIsNoPicture) {
    const std::string long_ = test::pngFile(256, 256) + std::string(kit::TileServer::mostBytes, ' ');
    const struct {
        std::string body;
        std::optional<std::pair<int, int>> size;
    } cases[] = {
        {test::pngFile(256, 256), std::pair{256, 256}},
        {test::pngFile(512, 512), std::pair{256, 256}}, // a double-resolution tile, scaled down
        {test::pngFile(512, 256), std::pair{256, 128}},
        {test::jpegFrame(512, 256), std::pair{256, 128}},
        {test::pngFile(513, 256), std::nullopt},
        {test::jpegFrame(256, 513), std::nullopt},
        {test::pngHead(256, 40000) + test::pngPixels(1, 1) + test::pngChunk("IEND", ""), std::nullopt},
        {long_, std::nullopt},
        {"not a picture", std::nullopt},
    };
    std::int64_t x = 0;
    for (const auto& c : cases) {
        server->enqueue(Reply{.status = 200, .headers = {{"Cache-Control", "no-store"}}, .body = c.body});
        const auto got = picture({5, x++, 0});
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.body.substr(0, 20);
        if (!got)
            continue;
        EXPECT_EQ(std::pair(got->width, got->height), *c.size);
        EXPECT_EQ(got->stride, static_cast<std::size_t>(got->width) * 4);
        EXPECT_EQ(got->pixels.size(), got->stride * static_cast<std::size_t>(got->height));
    }
}

// A server that sends a few bytes now and then, never silent for long, is cut at the load's deadline: the
// tile counts as not had and the next load takes its turn.
TEST_F(TileServerLoopback, ATricklingServerIsCutAtTheLoadDeadline) {
    auto transport = std::make_shared<CountingTransport>();
    tiles = make(server->url() + "/{z}/{x}/{y}.png", 5000, transport);
    // A byte for each second up to the deadline; then the server holds the answer open, watching for the
    // client to go.
    std::vector<std::shared_ptr<test::Gate>> gates;
    for (int i = 0; i < static_cast<int>(kit::TileServer::loadDeadline); ++i)
        gates.push_back(std::make_shared<test::Gate>());
    server->setHandler([gates](const test::RecordedRequest& request) {
        if (request.target != "/4/0/0.png")
            return Reply{
                .status = 200, .headers = {{"Cache-Control", "no-store"}}, .body = test::pngFile(256, 256)};
        Reply answer{.status = 200, .headers = {{"Cache-Control", "max-age=600"}}};
        answer.chunks = std::vector<Reply::Chunk>{};
        for (const auto& gate : gates)
            answer.chunks->push_back({"p", std::chrono::milliseconds(0), gate});
        answer.holdOpen = true;
        return answer;
    });
    auto got = std::make_shared<std::optional<ui::MapTiles::Picture>>(ui::MapTiles::Picture{});
    auto load = rt::spawn(rt::mainQueue(), pictureInto(tiles, {4, 0, 0}, got));
    world.runUntilIdle();
    ASSERT_TRUE(server->waitForRequests(1));
    // A byte a second, well inside the silence the transport allows.
    const double deadline = kit::TileServer::loadDeadline;
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(deadline); ++i) {
        gates[i]->open();
        pumpUntil([&] { return *transport->bytes > i; });
        ASSERT_EQ(*transport->bytes, i + 1);
        world.advance(std::chrono::seconds(1));
        ASSERT_FALSE(load.done()) << i;
    }
    gates[static_cast<std::size_t>(deadline) - 1]->open();
    pumpUntil([&] { return *transport->bytes >= static_cast<std::size_t>(deadline); });
    world.advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(load.done());
    world.advance(std::chrono::milliseconds(1));
    pumpUntil([&] { return load.done(); });
    EXPECT_TRUE(load.done());
    EXPECT_EQ(*got, std::nullopt);
    EXPECT_TRUE(server->waitForPeerClosures(1));
    EXPECT_TRUE(picture({4, 1, 0}));
}

// Only a whole PNG or JPEG reaches a reader, and only its own: another format's bytes behind a PNG or JPEG
// type, a picture with bytes past its end or a JPEG of more scans than a picture needs are refused before
// any reader sees them.
TEST_F(TileServerLoopback, OnlyAWholePngOrJpegReachesItsReader) {
    const std::string png = test::pngFile(4, 4);
    const struct {
        const char* what;
        std::string body;
        const char* type;
    } cases[] = {
        {"HEIF",
         std::string("\0\0\0\x18"
                     "ftypheic\0\0\0\0mif1heic",
                     24) +
             std::string(64, 'x'),
         "image/png"},
        {"WebP", std::string("RIFF\x40\0\0\0WEBPVP8 ", 16) + std::string(64, '\0'), "image/png"},
        {"TIFF", std::string("II*\0\x08\0\0\0", 8) + std::string(64, '\0'), "image/jpeg"},
        {"SVG",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\"><path d=\"M0 0\"/></svg>",
         "image/png"},
        {"GIF", std::string("GIF89a\x04\0\x04\0\0\0\0;", 14), "image/png"},
        {"BMP", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14) + std::string(40, '\0'), "image/jpeg"},
        {"a PNG with bytes past IEND", png + "more", "image/png"},
        {"a PNG with a second picture past IEND", png + png, "image/png"},
        {"a PNG cut before IEND", png.substr(0, png.size() - 12), "image/png"},
        {"a PNG whose data inflates past its picture",
         test::pngHead(4, 4) + test::pngPixels(4, 40) + test::pngChunk("IEND", ""), "image/png"},
        {"a JPEG with bytes past its end", test::jpegFrame(4, 4) + "more", "image/jpeg"},
        {"a JPEG of more scans than a picture needs", test::jpegFrame(4, 4, platform::mostJpegScans + 1),
         "image/jpeg"},
        {"an arithmetic-coded JPEG", test::jpegFrame(4, 4, 1, "\xC9"), "image/jpeg"},
        {"a captive portal's page", "<html><body>Sign in to the Wi-Fi</body></html>", "image/png"},
    };
    std::int64_t x = 0;
    for (const auto& c : cases) {
        server->enqueue(Reply{.status = 200,
                              .headers = {{"Content-Type", c.type}, {"Cache-Control", "max-age=86400"}},
                              .body = c.body});
        EXPECT_EQ(picture({6, x, 0}), std::nullopt) << c.what;
        written();
        EXPECT_FALSE(fs::exists(tiles->fileOf({6, x, 0}))) << c.what; // never kept
        ++x;
    }
    EXPECT_EQ(codec->formatReads(), 0);
    // A whole PNG and a whole JPEG of as many scans as a picture may have do.
    server->enqueue(Reply{.status = 200, .headers = {{"Cache-Control", "no-store"}}, .body = png});
    EXPECT_TRUE(picture({6, x++, 0}));
    server->enqueue(Reply{.status = 200,
                          .headers = {{"Cache-Control", "no-store"}},
                          .body = test::jpegFrame(4, 4, platform::mostJpegScans)});
    EXPECT_TRUE(picture({6, x++, 0}));
    EXPECT_EQ(codec->formatReads(), 2);
}

// A portal's page answered with 200 and a day's freshness is no tile and is not kept, and a kept copy that is
// no picture goes: once the server answers rightly the tile heals at the next load.
TEST_F(TileServerLoopback, AServerThatAnsweredAPageHealsAtTheNextLoad) {
    auto portal = std::make_shared<std::atomic<bool>>(true);
    server->setHandler([portal](const test::RecordedRequest& request) {
        if (*portal)
            return Reply{.status = 200,
                         .headers = {{"Content-Type", "text/html"}, {"Cache-Control", "max-age=86400"}},
                         .body = "<html>Sign in first</html>"};
        return Reply{
            .status = 200, .headers = {{"Cache-Control", "max-age=86400"}}, .body = tileOf(request.target)};
    });
    EXPECT_EQ(tile({2, 1, 1}), std::nullopt);
    written();
    EXPECT_FALSE(fs::exists(tiles->fileOf({2, 1, 1})));
    // A copy kept before, fresh for a day, that is no picture.
    const StoredAnswer page{
        "<html>Sign in first</html>", {}, std::numeric_limits<std::int64_t>::max(), false};
    fs::create_directories(tiles->fileOf({2, 0, 1}).parent_path());
    std::ofstream(tiles->fileOf({2, 0, 1}), std::ios::binary) << page.file();
    EXPECT_EQ(tile({2, 0, 1}), std::nullopt);
    written();
    EXPECT_FALSE(fs::exists(tiles->fileOf({2, 0, 1})));
    EXPECT_EQ(server->requestCount(), 1u); // the fresh copy was not asked for

    *portal = false;
    EXPECT_EQ(tile({2, 1, 1}), tileOf("/2/1/1.png"));
    EXPECT_EQ(tile({2, 0, 1}), tileOf("/2/0/1.png"));
    written();
    EXPECT_TRUE(fs::exists(tiles->fileOf({2, 1, 1})));
    EXPECT_EQ(server->requestCount(), 3u);
    EXPECT_EQ(tile({2, 0, 1}), tileOf("/2/0/1.png")); // kept now
    EXPECT_EQ(server->requestCount(), 3u);
}

// Whether a tile's copy is kept is its picture's own reading's to say, not the load's: a load that stops
// waiting for its picture (the tile panned away, or its queue behind its time) keeps what it fetched, and a
// kept copy that reads is not thrown away.
TEST_F(TileServerLoopback, ATileKeepsItsCopyWhenItsLoadStopsWaitingForItsPicture) {
    for (const bool fromDisk : {false, true})
        for (const bool cancelled : {true, false}) {
            SCOPED_TRACE(std::string(fromDisk ? "a fresh copy on disk" : "the server's answer") +
                         (cancelled ? ", the load cancelled" : ", the picture read past its limit"));
            const ui::MapTile at{3, fromDisk ? 1 : 2, cancelled ? 1 : 2};
            const auto file = tiles->fileOf(at);
            if (fromDisk) {
                const StoredAnswer kept{tileOf("kept"), {}, std::numeric_limits<std::int64_t>::max(), false};
                fs::create_directories(file.parent_path());
                std::ofstream(file, std::ios::binary) << kept.file();
            }
            auto out = std::make_shared<std::optional<std::string>>();
            std::optional<rt::TaskHandle<void>> handle;
            codec->onFormatRead = [&] {
                if (cancelled)
                    handle->cancel();
                else
                    rt::blockingSleep(rt::secs(6));
            };
            const int reads = codec->formatReads();
            handle = rt::spawn(rt::mainQueue(), loadInto(tiles, at, out));
            pumpUntil([&] { return handle->done(); });
            codec->onFormatRead = nullptr;
            ASSERT_TRUE(handle->done());
            EXPECT_EQ(codec->formatReads(), reads + 1);
            EXPECT_EQ(*out, std::nullopt);
            written();
            EXPECT_TRUE(fs::is_regular_file(file));
            // The copy serves the next load, with the server not asked again.
            const auto asked = server->requestCount();
            EXPECT_EQ(tile(at),
                      fromDisk ? tileOf("kept")
                               : tileOf("/3/" + std::to_string(at.x) + "/" + std::to_string(at.y) + ".png"));
            EXPECT_EQ(server->requestCount(), asked);
        }
}

} // namespace
