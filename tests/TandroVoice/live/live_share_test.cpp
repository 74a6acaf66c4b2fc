/*
 * Checks how a live conversation shares its frame endpoint with other users of the same settings
 * group. The address and the timed marks go through the settings store, while the token goes into
 * a file of its own in a runtime folder. share() builds a new object on every call over the same
 * store and file, so a value read back has passed through that shared state and not through a
 * member. Times are passed in, which lets the tests hit the edges of each window exactly.
 */
#include "TandroVoice/live/live_share.hpp"

#include "base/paths/app_paths.hpp"
#include "base/settings/settings_store.hpp"
#include "core/kit_brand.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace tandro;
using namespace tandro::voice;

namespace {

class LiveShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs out of each other's folders.
        // Leftovers from an earlier run with the same name are removed next.
        root = std::filesystem::temp_directory_path() /
               ("live-share-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        group = SettingsStore::open(root / "config", "group.test");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The "run" folder is not created by the fixture, so writing a token has to create it.
    LiveShare share() const { return LiveShare(group, root / "run" / "token"); }

    std::filesystem::path root;
    std::shared_ptr<SettingsStore> group;
    const rt::WallTime now = rt::WallTime(std::chrono::seconds(1'800'000'000));
};

} // namespace

TEST_F(LiveShareTest, ServesAFreshTokenAndKeepsItOutOfTheSharedSuite) {
    // A token is served until it is 1740 s old: at 1739 s it still is, at 1740 s, further down, it
    // no longer is.
    share().write("https://svc.example/base", "secret-token", now - std::chrono::seconds(1739));
    const auto endpoint = share().read(now);
    ASSERT_TRUE(endpoint);
    // The route is appended to the base's own path. A base ending in a slash must not give a
    // double one, as the later case shows.
    EXPECT_EQ(endpoint->url, "https://svc.example/base/api/device/live/frame");
    EXPECT_EQ(endpoint->token, "secret-token");

    for (const auto& key : group->keys()) {
        EXPECT_NE(key, "live.frameToken");
        EXPECT_EQ(group->getString(key).value_or("").find("secret"), std::string::npos) << key;
    }
    // Reads the raw file as well, so a token stored in a form the getter doesn't return would
    // still be found.
    std::ifstream file(group->file()->string());
    const std::string suite((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(suite.find("secret-token"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((root / "run" / "token").c_str(), &info), 0);
    // The mask strips the file type bits. What remains allows the owner to read and write and
    // gives others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    share().write("https://svc.example/", "t", now - std::chrono::seconds(1740));
    EXPECT_EQ(share().read(now), std::nullopt);
    // Written 60 s in the future, so its age is negative. It still counts as fresh.
    share().write("https://svc.example/", "t", now + std::chrono::seconds(60)); // a clock set back
    EXPECT_EQ(share().read(now)->url, "https://svc.example/api/device/live/frame");
    // An empty token and an address that can't be parsed both leave nothing to read, even though a
    // good endpoint was written before.
    share().write("https://svc.example/", "", now);
    EXPECT_EQ(share().read(now), std::nullopt);
    share().write("http://[bad", "t", now);
    EXPECT_EQ(share().read(now), std::nullopt);
}

TEST_F(LiveShareTest, ClearWithdrawsTheTokenAndTheReconnectingMark) {
    share().write("https://svc.example", "t", now);
    share().setReconnecting(true, now);
    share().requestStopSharing(now);
    share().clear();
    EXPECT_EQ(share().read(now), std::nullopt);
    EXPECT_FALSE(share().isReconnecting(now));
    // Only the token and the reconnecting mark go. The address stays, and so does a pending
    // request to stop sharing, which its receiver may not have seen yet.
    EXPECT_EQ(group->getString("live.baseURL"), "https://svc.example");
    EXPECT_TRUE(share().stopSharingRequested(now));
    EXPECT_FALSE(std::filesystem::exists(root / "run" / "token"));
}

TEST_F(LiveShareTest, MarksCountForTheirWindows) {
    auto s = share();
    EXPECT_FALSE(s.isReconnecting(now));
    s.setReconnecting(true, now); // another instance reads it through the shared suite
    auto t = share();
    // The reconnecting mark lasts 40 s and the stop request below 30 s. Both windows exclude their
    // end, so 39.9 s counts and 40 s does not.
    EXPECT_TRUE(t.isReconnecting(now + rt::secs(39.9)));
    EXPECT_FALSE(t.isReconnecting(now + rt::secs(40)));
    t.setReconnecting(false, now);
    EXPECT_FALSE(t.isReconnecting(now));

    t.requestStopSharing(now);
    EXPECT_TRUE(t.stopSharingRequested(now + rt::secs(29.9)));
    EXPECT_FALSE(t.stopSharingRequested(now + rt::secs(30)));
    t.clearStopSharing();
    EXPECT_FALSE(t.stopSharingRequested(now));
}

TEST_F(LiveShareTest, TheGroupSuiteAndTheRuntimeFolder) {
    const auto paths = AppPaths::under(root);
    KitBrand brand = KitBrand::tandro();
    // The brand's group name becomes the file name of the shared store.
    brand.appGroup = "group.example";
    LiveShare::forGroup(paths, brand).write("https://svc.example", "t", now);
    EXPECT_TRUE(std::filesystem::exists(paths.config / "group.example.json"));
    EXPECT_EQ(LiveShare::forGroup(paths, brand).read(now)->token, "t");
}

// The token goes only into a runtime folder of ours: a link in its place (to a folder others can read) gets
// nothing, and one others could enter is closed first.
TEST_F(LiveShareTest, TheTokenGoesOnlyIntoAFolderOfOurs) {
    const auto elsewhere = root / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    std::filesystem::create_directory_symlink(elsewhere, root / "run");
    share().write("https://svc.example", "secret-token", now);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_EQ(share().read(now), std::nullopt);

    // Removes the link itself and leaves the folder it points to.
    std::filesystem::remove(root / "run");
    // The mode is set in a separate step because the process's umask would cut it down on
    // creation. The write then has to narrow 0777 to 0700 before the token goes in.
    std::filesystem::create_directory(root / "run");
    ::chmod((root / "run").c_str(), 0777);
    share().write("https://svc.example", "secret-token", now);
    struct stat info {};
    ASSERT_EQ(::stat((root / "run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(share().read(now)->token, "secret-token");
}

TEST(LiveShare, BaseURLOfALiveLine) {
    // ws becomes http, and wss becomes https in any letter case. A scheme such as ftp, or none at
    // all, also ends up as https. Path and query are dropped, while port, user part and fragment
    // stay: the ftp row keeps its #f after the bare slash.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"wss://svc.example:8443/api/assistant/voice?resume=abc", "https://svc.example:8443/"},
        {"ws://localhost:8080/api/assistant/voice", "http://localhost:8080/"},
        {"WS://h/x", "https://h/"},
        {"ftp://u:p@h/x#f", "https://u:p@h/#f"},
        {"//h/x?q", "https://h/"},
        {"http://[bad", std::nullopt},
    };
    for (const auto& [live, base] : rows) {
        EXPECT_EQ(LiveShare::baseURL(live), base) << live;
    }
}
