/*
 * Checks how apps are looked up, how scripts and shortcuts are run and where their temporary files
 * go. Each test gets its own XDG tree, and the fake runner stands in for the real programs,
 * recording each call and giving the answer a test sets. Script, input and output files live in a
 * private working folder only as long as the run, so the fake looks at them during the call and
 * the test checks afterwards that they are gone.
 */
#include "device/computer/computer_structured.hpp"

#include "base/paths/app_paths.hpp"
#include "core/kit_brand.hpp"
#include "device/device_data_error.hpp"
#include "platform/process/fake_command_runner.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace tandro::device {
namespace {

namespace fs = std::filesystem;

// A temporary XDG tree: a data home and two data folders, each with its applications; and a private runtime
// folder. The environment is put back afterwards.
struct StructuredOperationsTest : ::testing::Test {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    fs::path root =
        fs::temp_directory_path() / ("structured-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Old values in the order they were set; an empty one means the variable did not exist and
    // must be unset again.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    std::shared_ptr<platform::FakeCommandRunner> runner = std::make_shared<platform::FakeCommandRunner>();
    ComputerStructured structured{{runner, nullptr, nullptr, nullptr, 1}};

    void setEnv(const char* key, const fs::path& value) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        const char* old = std::getenv(key);
        saved.emplace_back(key, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(key, value.c_str(), 1);
    }
    void SetUp() override {
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(root);
        for (const char* dir : {"home/applications", "share1/applications", "share2/applications", "run"})
            fs::create_directories(root / dir);
        // Set explicitly because new folders get their mode from the umask, which often lets
        // others in.
        fs::permissions(root / "run", fs::perms::owner_all);
        setEnv("XDG_DATA_HOME", root / "home");
        setEnv("XDG_DATA_DIRS", (root / "share1").string() + ":" + (root / "share2").string());
        setEnv("XDG_RUNTIME_DIR", root / "run");
    }
    void TearDown() override {
        // Backwards, so that a variable set twice ends up with its first value.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
        fs::remove_all(root);
    }
    fs::path app(const std::string& folder, const std::string& file, const std::string& name) {
        const auto path = root / folder / "applications" / file;
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // any lookup. It doesn't create folders: a missing one gives no file.
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/true\n";
        return path;
    }
    // Off the test's own thread, as the device layer's runner refuses the main one.
    template <class F> auto offMain(F f) { return std::async(std::launch::async, f).get(); }
};

TEST_F(StructuredOperationsTest, AppsAreFoundByIdThenByFileNameThenIgnoringCaseInFolderOrder) {
    const auto editor = app("share1", "org.gnome.TextEditor.desktop", "Text Editor");
    app("share2", "org.gnome.TextEditor.desktop", "Other Editor");
    const auto mine = app("home", "Safari.desktop", "Mine");
    app("share2", "Safari.desktop", "Theirs");
    const auto mixed = app("share2", "Visual Studio Code.desktop", "Code");

    // Spaces and line breaks around the name are trimmed, and share1 wins because it comes first
    // in XDG_DATA_DIRS.
    EXPECT_EQ(ComputerStructured::appURL(" org.gnome.TextEditor\n"), editor);
    EXPECT_EQ(ComputerStructured::appURL("Safari"), mine) << "the data home comes first";
    EXPECT_EQ(ComputerStructured::appURL("safari"), mine) << "the second pass keeps the file's letter case";
    EXPECT_EQ(ComputerStructured::appURL("Safari.desktop"), mine);
    EXPECT_EQ(ComputerStructured::appURL("Safari.DESKTOP"), std::nullopt) << "the suffix test is exact";
    // Only the pass that ignores letter case finds this one; the result carries the name as it is
    // on disk.
    EXPECT_EQ(ComputerStructured::appURL("visual studio code"), mixed);
    EXPECT_EQ(ComputerStructured::appURL("Nothing"), std::nullopt);
}

// The planted files really exist, so a lookup that simply joined folder and name would find them:
// home/applications/../../planted.desktop is the one directly under the root.
TEST_F(StructuredOperationsTest, ANameHoldingAPathNeverReachesAFileOutsideTheFolders) {
    // A planted desktop file beside the folders, and one in a subfolder.
    std::ofstream(root / "planted.desktop") << "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n";
    fs::create_directories(root / "home/applications/sub");
    app("home", "sub/inner.desktop", "Inner");
    // The last name needs its length spelled out, as a plain literal would end at the zero byte
    // and become "Safari". The 16 counts 6 letters, the zero, 8 for the suffix and the literal's
    // closing zero.
    for (const std::string& name :
         std::vector<std::string>{"../../planted", "../planted.desktop", "sub/inner", "/tmp/x", "..",
                                  std::string("Safari\0.desktop", 16)})
        EXPECT_EQ(ComputerStructured::appURL(name), std::nullopt) << name;
}

TEST_F(StructuredOperationsTest, ScriptsGoToAPrivateFolderAndAreRemovedWhateverTheRunGave) {
    const auto folder = ComputerStructured::workingFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, root / "run" / (KitBrand::current().name + "Hands"));
    struct stat info {};
    // lstat and not stat, so a link in the folder's place would be seen as a link.
    ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::vector<std::string> seen;
    runner->respond =
        [&](const platform::FakeCommandRunner::Call& call) -> platform::FakeCommandRunner::Answer {
        // The file exists only while the runner is being called, so its content has to be checked
        // in here.
        seen = call.arguments;
        EXPECT_TRUE(fs::exists(call.arguments.back()));
        std::ifstream in(call.arguments.back());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "return 1");
        return platform::CommandOutcome::exited(0, "\n  ok \n");
    };
    // The output comes back trimmed: "\n  ok \n" becomes "ok".
    EXPECT_EQ(offMain([&] { return structured.runScript("return 1", true); }), "ok");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "-l");
    EXPECT_EQ(seen[1], "JavaScript");
    EXPECT_TRUE(seen[2].ends_with(".js"));
    EXPECT_FALSE(fs::exists(seen[2]));
    EXPECT_EQ(runner->calls().back().executable, "/usr/bin/osascript");
    EXPECT_EQ(runner->calls().back().timeout, 45);

    // This desktop has no script runner: the run fails and its file goes all the same.
    runner->respond = nullptr;
    EXPECT_THROW(offMain([&] { return structured.runScript("beep", false); }), platform::LaunchError);
    // Without the JavaScript flag there is no language option, and the script's path is the only
    // argument.
    EXPECT_EQ(runner->calls().back().arguments.size(), 1u);
    // The failed run threw before the test could learn the file's name, so the whole folder is
    // checked.
    EXPECT_TRUE(fs::is_empty(*folder));
}

// The working folder is checked as every private folder is: one of ours that others could enter is closed
// first, a link is never used.
TEST_F(StructuredOperationsTest, AFolderSomeoneElseCanEnterIsClosedAndALinkIsNotUsed) {
    const auto folder = root / "run" / (KitBrand::current().name + "Hands");
    fs::create_directory(folder);
    // Mode 0750: the group can list and enter it. The first call below must bring it back to 0700
    // and still use it.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(ComputerStructured::workingFolder(), folder);
    EXPECT_EQ(ComputerStructured::workingFolder(), privateFolder(folder));
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::remove(folder);
    fs::create_directory(root / "elsewhere");
    // The link's target is as private as it should be, so the refusal below can only come from the
    // link itself.
    fs::permissions(root / "elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(root / "elsewhere", folder);
    EXPECT_EQ(ComputerStructured::workingFolder(), std::nullopt);
    // With no usable folder the write fails, and nothing lands where the link points.
    EXPECT_THROW(ComputerStructured::writeNew(".txt", "x"), DeviceDataError);
}

TEST_F(StructuredOperationsTest, AShortcutGetsItsInputOnlyWhenThereIsSomeAndFallsBackToItsOutput) {
    std::vector<std::string> seen;
    runner->respond =
        [&](const platform::FakeCommandRunner::Call& call) -> platform::FakeCommandRunner::Answer {
        seen = call.arguments;
        return platform::CommandOutcome::exited(0, " printed \n");
    };
    // An empty input counts as none, so there are four arguments and no --input-path. The fake
    // writes no output file, so the trimmed standard output is used.
    EXPECT_EQ(offMain([&] { return structured.runShortcut("Daily", std::string()); }), "printed");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "run");
    EXPECT_EQ(seen[2], "--output-path");
    EXPECT_TRUE(seen[3].ends_with(".out"));

    runner->respond =
        [&](const platform::FakeCommandRunner::Call& call) -> platform::FakeCommandRunner::Answer {
        seen = call.arguments;
        // Plays a shortcut that fills its output file, which then wins over anything printed.
        std::ofstream(call.arguments[3]) << "from the file\n";
        return platform::CommandOutcome::exited(0, "ignored");
    };
    EXPECT_EQ(offMain([&] { return structured.runShortcut("Daily", std::string("in")); }), "from the file");
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[4], "--input-path");
    // Both the output file and the input file are removed after the run.
    EXPECT_FALSE(fs::exists(seen[3]));
    EXPECT_FALSE(fs::exists(seen[5]));
}

} // namespace
} // namespace tandro::device
