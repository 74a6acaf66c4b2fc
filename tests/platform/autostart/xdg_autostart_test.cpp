/*
 * Runs the login item for XDG desktops on real files in a temporary config folder, and the fake
 * login item beside it. The fixture builds one item and knows two paths: the entry it writes now
 * and the one an earlier version wrote. Tests put text at either path, then check that status,
 * registering and unregistering agree with what is on disk. The text itself is checked through
 * autostartFile, which needs no folder.
 */
#include "platform/autostart/fake_login_item.hpp"
#include "platform/autostart/login_item.hpp"
#include "tests/base/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace tandro::platform;

namespace {

// Members are initialised in the order they are declared, so config and entry must stay above item
// and the two paths, which are built from them.
struct XdgAutostartTest : ::testing::Test {
    TempDir config;
    // The first value names the file: "app.tandro" gives app.tandro.desktop. The list in braces
    // holds former names, which get the same ending, so "app.tandro.desktop" gives
    // app.tandro.desktop.desktop.
    AutostartEntry entry{"app.tandro", "tandro", "/opt/tandro/bin/tandro", {"app.tandro.desktop"}};
    std::unique_ptr<LoginItem> item = makeXdgAutostart(config.path(), entry);
    std::filesystem::path file = config.path() / "autostart" / "app.tandro.desktop";
    // Where an earlier version wrote it.
    std::filesystem::path former = config.path() / "autostart" / "app.tandro.desktop.desktop";

    void write(const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test asks for the status.
        std::ofstream(file) << text;
    }
    // A missing file reads as an empty string, not as an error.
    std::string read() const {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(XdgAutostartTest, OffUntilRegisteredThenOnUntilUnregistered) {
    EXPECT_EQ(item->status(), LoginItem::Status::notRegistered);
    item->register_();
    EXPECT_EQ(item->status(), LoginItem::Status::enabled);
    EXPECT_EQ(read(), autostartFile(entry));
    EXPECT_NE(read().find("Exec=\"/opt/tandro/bin/tandro\"\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
    item->unregister();
    EXPECT_EQ(item->status(), LoginItem::Status::notRegistered);
    EXPECT_FALSE(std::filesystem::exists(file));
    item->unregister(); // already gone: nothing to undo
}

TEST_F(XdgAutostartTest, AHiddenEntryCountsAsOffAndRegisteringReplacesIt) {
    struct Case {
        const char* text;
        LoginItem::Status status;
    };
    // An entry is off when its [Desktop Entry] group says Hidden with exactly "true"; spaces
    // around the equals sign don't matter. "True", another key or another group leaves it on, and
    // so does an empty file.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nHidden=true\n", LoginItem::Status::notRegistered},
        {"[Desktop Entry]\nHidden = true\n", LoginItem::Status::notRegistered},
        {"[Desktop Entry]\nHidden=false\n", LoginItem::Status::enabled},
        {"[Desktop Entry]\nHidden=True\n", LoginItem::Status::enabled},
        {"[Desktop Entry]\nX-Hidden=true\n", LoginItem::Status::enabled},
        {"[Desktop Action x]\nHidden=true\n", LoginItem::Status::enabled},
        {"", LoginItem::Status::enabled},
    };
    for (const auto& c : cases) {
        write(c.text);
        EXPECT_EQ(item->status(), c.status) << c.text;
    }
    write("[Desktop Entry]\nHidden=true\n");
    item->register_();
    EXPECT_EQ(item->status(), LoginItem::Status::enabled);
}

TEST_F(XdgAutostartTest, AnEarlierVersionsEntryCountsUntilReplacedAndGoesWhenUnregistered) {
    std::filesystem::create_directories(former.parent_path());
    std::ofstream(former) << "[Desktop Entry]\nHidden=true\n";
    EXPECT_EQ(item->status(), LoginItem::Status::notRegistered);
    std::ofstream(former) << "[Desktop Entry]\nType=Application\n";
    EXPECT_EQ(item->status(), LoginItem::Status::enabled);
    item->register_();
    EXPECT_EQ(read(), autostartFile(entry));
    EXPECT_FALSE(std::filesystem::exists(former)) << "one entry, so it starts once";
    // Put back so that unregister finds both files and has to remove both.
    std::ofstream(former) << "[Desktop Entry]\nType=Application\n";
    item->unregister();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(former));
    EXPECT_EQ(item->status(), LoginItem::Status::notRegistered);
}

TEST_F(XdgAutostartTest, TheProgramIsQuotedSoItsPathStaysOneArgument) {
    const AutostartEntry odd{"x", "Na\nme", "/home/a b/$HOME/\"q\"/100%/back\\slash"};
    const std::string text = autostartFile(odd);
    // The line break in the name becomes a space; kept, it would end the Name line and start a new
    // one.
    EXPECT_NE(text.find("Name=Na me\n"), std::string::npos) << text;
    // Two layers of escaping meet here. Quoting puts a backslash before $, " and \, then the file
    // format doubles every backslash: $ ends up behind two, and the single backslash of the path
    // becomes four. A percent sign is doubled, as Exec reads a single one as a field code.
    EXPECT_NE(text.find("Exec=\"/home/a b/\\\\$HOME/\\\\\"q\\\\\"/100%%/back\\\\\\\\slash\"\n"),
              std::string::npos)
        << text;
    // Unlike the name, a path can't have its line break replaced, since it would then name another
    // program.
    EXPECT_THROW(autostartFile(AutostartEntry{"x", "n", "/bad\npath"}), std::invalid_argument);
}

// What the program starts with at login follows its path, each argument a word of its own.
TEST_F(XdgAutostartTest, TheArgumentsFollowTheProgram) {
    const AutostartEntry atLogin{"x", "tandro", "/opt/tandro/bin/tandro", {}, {"--at-login", "a b"}};
    const std::string text = autostartFile(atLogin);
    EXPECT_NE(text.find("Exec=\"/opt/tandro/bin/tandro\" \"--at-login\" \"a b\"\n"), std::string::npos)
        << text;
}

TEST_F(XdgAutostartTest, AFolderThatCannotBeWrittenFailsTheRegister) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    std::filesystem::create_directories(config.path() / "autostart");
    // Read and execute without write: the status can still look into the folder, but no file can
    // be made there.
    std::filesystem::permissions(config.path() / "autostart",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(item->register_(), std::system_error);
    EXPECT_EQ(item->status(), LoginItem::Status::notRegistered);
    std::filesystem::permissions(config.path() / "autostart", std::filesystem::perms::owner_all);
}

TEST(FakeLoginItem, FailsOnceWhenAsked) {
    FakeLoginItem item;
    item.failNext();
    EXPECT_THROW(item.register_(), std::system_error);
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    item.register_();
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
}

} // namespace
