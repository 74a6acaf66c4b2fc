/*
 * Checks how the config, data, cache and runtime folders are derived from an environment, and how
 * folders are made on disk so that only their owner can enter. The derivation tests pass in fixed
 * variables or a root and compare paths; the folder tests work inside a TempDir and read the mode
 * bits back. The two ways to make a folder fail differently: ensureFolder throws
 * std::system_error, while privateFolder answers std::nullopt.
 */
#include "base/paths/app_paths.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace tandro;

TEST(AppPaths, FollowsTheXdgVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        AppPaths expected;
    };
    // Each expected row lists config, data, cache and runtime, in that order. Without a usable
    // XDG_RUNTIME_DIR the runtime folder goes below the app's cache folder; a usable variable gets
    // the app's name appended, so /dat becomes /dat/tandro.
    const Case cases[] = {
        {{{"HOME", "/home/ann"}},
         {"/home/ann/.config/tandro", "/home/ann/.local/share/tandro", "/home/ann/.cache/tandro",
          "/home/ann/.cache/tandro/runtime"}},
        {{{"HOME", "/home/ann"},
          {"XDG_CONFIG_HOME", "/cfg"},
          {"XDG_DATA_HOME", "/dat"},
          {"XDG_CACHE_HOME", "/cch"},
          {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         {"/cfg/tandro", "/dat/tandro", "/cch/tandro", "/run/user/1000/tandro"}},
        // Empty and relative values are ignored.
        {{{"HOME", "/h"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_RUNTIME_DIR", "run"}},
         {"/h/.config/tandro", "/h/.local/share/tandro", "/h/.cache/tandro", "/h/.cache/tandro/runtime"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppPaths::fromEnvironment(Environment::fixed(c.env)), c.expected);
    }
}

TEST(AppPaths, UsesTheGivenSupportFolder) {
    const auto p = AppPaths::fromEnvironment(Environment::fixed({{"HOME", "/h"}}), "Tandro Beta");
    EXPECT_EQ(p.data, "/h/.local/share/Tandro Beta");
    // The name must be a single path component: any of these would lead to the base folder itself,
    // its parent or a deeper folder.
    for (const char* bad : {"", ".", "..", "a/b"}) {
        EXPECT_THROW(AppPaths::fromEnvironment(Environment::fixed({{"HOME", "/h"}}), bad),
                     std::invalid_argument)
            << bad;
        EXPECT_THROW(AppPaths::under("/tmp", bad), std::invalid_argument) << bad;
    }
}

TEST(AppPaths, WithoutHomeFallsBackToTheAccountsHome) {
    // The account's home differs between machines, so only the shape of the path is checked.
    const auto p = AppPaths::fromEnvironment(Environment::fixed({}));
    EXPECT_TRUE(p.config.is_absolute());
    EXPECT_EQ(p.config.filename(), "tandro");
}

TEST(AppPaths, UnderARootForTests) {
    EXPECT_EQ(AppPaths::under("/tmp/x"), (AppPaths{"/tmp/x/config/tandro", "/tmp/x/data/tandro",
                                                   "/tmp/x/cache/tandro", "/tmp/x/runtime/tandro"}));
}

TEST(AppPaths, EnsureFolderCreatesPrivateFolders) {
    TempDir dir;
    const auto paths = AppPaths::under(dir.path());
    EXPECT_EQ(ensureFolder(paths.data), paths.data);
    // The parent counts too: ensureFolder has to create "data" on the way to "data/tandro", and
    // both must come out closed to others.
    for (const auto& p : {paths.data, paths.data.parent_path()}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_NO_THROW(ensureFolder(paths.data)); // already there
    std::ofstream(dir.path() / "file") << "x";
    // A plain file blocks the path both as its last part and as a folder on the way.
    EXPECT_THROW(ensureFolder(dir.path() / "file"), std::system_error);
    EXPECT_THROW(ensureFolder(dir.path() / "file" / "below"), std::system_error);
}

// Secrets and sockets go only into a real folder of this user's that others cannot enter.
TEST(AppPaths, APrivateFolderIsOursClosedAndNoLink) {
    TempDir dir;
    const auto folder = dir.path() / "new" / "run";
    ASSERT_EQ(privateFolder(folder), folder);
    // Uses lstat so that a link would show its own mode, not its target's. A failed call gives 0,
    // which matches none of the modes expected below.
    const auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    EXPECT_EQ(mode(folder), 0700u);
    ::chmod(folder.c_str(), 0755); // one others can enter is closed again
    ASSERT_EQ(privateFolder(folder), folder);
    EXPECT_EQ(mode(folder), 0700u);

    const auto elsewhere = dir.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    std::filesystem::create_directory_symlink(elsewhere, dir.path() / "link");
    std::ofstream(dir.path() / "file") << "x";
    // The link is refused although it leads to a real folder of this user's.
    for (const auto& refused :
         {dir.path() / "link", dir.path() / "file", std::filesystem::path("relative/run")})
        EXPECT_EQ(privateFolder(refused), std::nullopt) << refused;
    EXPECT_EQ(mode(elsewhere), 0755u) << "a link's target is left as it was";
}

// A folder someone else made (where XDG_RUNTIME_DIR points at a shared place) is not used.
TEST(AppPaths, APrivateFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder to another user";
    TempDir dir;
    const auto folder = dir.path() / "run";
    std::filesystem::create_directory(folder);
    // With the mode at 0700, the owner is the only thing left to refuse.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(privateFolder(folder), std::nullopt);
}

TEST(Environment, FixedAndProcess) {
    // A variable set to "" is still found by get, unlike one that is not set; nonEmpty treats it
    // as having no value.
    const auto env = Environment::fixed({{"A", "1"}, {"EMPTY", ""}});
    EXPECT_EQ(env.get("A"), "1");
    EXPECT_EQ(env.get("EMPTY"), "");
    EXPECT_FALSE(env.nonEmpty("EMPTY"));
    EXPECT_FALSE(env.get("B"));
    ::setenv("TANDRO_TEST_VARIABLE", "yes", 1);
    EXPECT_EQ(Environment::process().get("TANDRO_TEST_VARIABLE"), "yes");
    ::unsetenv("TANDRO_TEST_VARIABLE");
    // A copy of the environment kept from the first process() call would still hold "yes" here.
    EXPECT_FALSE(Environment::process().get("TANDRO_TEST_VARIABLE"));
}
