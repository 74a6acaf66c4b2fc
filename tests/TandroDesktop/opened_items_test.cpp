/*
 * Drives OpenedItems with a demo session over a fake transport, so that what opening files, links
 * or an option leads to can be read back. Items go in as strings; the results show in the
 * session's askOpen, in the requests the transport recorded and in what the two hooks noted. Each
 * test that opens items first runs the world until idle, since the session's phase settles there,
 * and runs it again before counting uploads.
 */
#include "TandroDesktop/chrome/opened_items.hpp"

#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "tests/base/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tandro {
namespace {

struct OpenedItemsTest : ::testing::Test {
    rt::test::World world;
    TempDir folder;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    // Built from transport and folder, so it must stay declared after them: members are
    // initialized in declaration order.
    std::shared_ptr<SessionModel> session = [this] {
        AppEnvironment dev;
        dev.isDev = true;
        dev.server = "https://api.example.com";
        return Launch::session(
            dev, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
            LaunchServices{nullptr, transport, folder.path(), folder.path() / "cache", {}, {}});
    }();
    int mainShown = 0;
    std::vector<std::string> pages;
    OpenedItems::Hooks hooks{[this] { ++mainShown; }, [this](const std::string& p) { pages.push_back(p); }};

    std::string file(const std::string& name) {
        const auto path = folder.path() / name;
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the path is used.
        std::ofstream(path) << "hello";
        return "file://" + path.string();
    }
    // Counts requests, not files: a file sent in two matching requests would count twice.
    std::size_t uploads() const {
        std::size_t n = 0;
        for (const auto& r : transport->requests())
            if (r.url.find("assistant/attachments") != std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(OpenedItemsTest, SplitsFilesFromLinksKeepingTheOrder) {
    EXPECT_EQ(OpenedItems::split({"file:///a b.txt", "tandro://me", "file:///c.pdf", "https://x.example/"}),
              (OpenedItems::Split{{"/a b.txt", "/c.pdf"}, {"tandro://me", "https://x.example/"}}));
}

// Two files and a link together: both files go to Ask's chat in one call, then the link is handled.
TEST_F(OpenedItemsTest, FilesGoToTheAskChatAndLinksToTheSession) {
    world.runUntilIdle();
    ASSERT_EQ(session->phase.peek(), SessionModel::Phase::signedIn);
    OpenedItems::open(session, {file("a.txt"), file("b.txt"), "tandro://open?to=/settings/team"}, hooks);
    // Checked before the world runs again, so open() itself must set this, as it must call the
    // page hook.
    EXPECT_TRUE(session->askOpen.peek()) << "the panel opens on the chat";
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "https://api.example.com/open?to=/settings/team");
    world.runUntilIdle();
    EXPECT_EQ(uploads(), 2u);
    EXPECT_EQ(mainShown, 0);
}

TEST_F(OpenedItemsTest, SignedOutFilesAreDroppedAndForeignLinksIgnored) {
    world.runUntilIdle();
    session->phase = SessionModel::Phase::signedOut;
    OpenedItems::open(session, {file("a.txt"), "https://elsewhere.example/page"}, hooks);
    // Lets any queued upload happen first; otherwise the zero below would prove nothing.
    world.runUntilIdle();
    EXPECT_FALSE(session->askOpen.peek());
    EXPECT_EQ(mainShown, 1) << "the program comes forward instead";
    EXPECT_EQ(uploads(), 0u);
    EXPECT_TRUE(pages.empty()) << "a host that is not the service's is ignored";
}

// A later start with nothing else to hand over brings the main window forward.
TEST_F(OpenedItemsTest, TheShowOptionBringsTheMainWindow) {
    world.runUntilIdle();
    OpenedItems::open(session, {"--show"}, hooks);
    EXPECT_EQ(mainShown, 1);
    EXPECT_FALSE(session->askOpen.peek());
}

} // namespace
} // namespace tandro
