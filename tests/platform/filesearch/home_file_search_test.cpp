/*
 * Searches a real folder tree that stands in for the home folder, first through the plain helpers
 * for words and folder names, then through the walk, then through the asynchronous search on a
 * serial queue. Files are written with chosen names, texts and ages, and the tests compare which
 * names come back and in what order. The last tests cover stopping: by the two-second limit, and
 * by the flag in Progress.
 */
#include "platform/filesearch/home_file_search.hpp"

#include "base/async/serial_queue.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include "base/async/clock.hpp"
#include <fstream>
#include <unistd.h>

namespace tandro::platform {
namespace {

namespace fs = std::filesystem;

// A real home folder under the temporary folder, removed at the end.
struct TempHome : ::testing::Test {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    fs::path home =
        fs::temp_directory_path() / ("home-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        // A run that crashed may have left a folder under the same process id and name.
        fs::remove_all(home);
        fs::create_directories(home);
    }
    void TearDown() override { fs::remove_all(home); }

    fs::path write(const std::string& relative, const std::string& content = "x",
                   std::optional<int> ageSeconds = std::nullopt) {
        const fs::path file = home / relative;
        fs::create_directories(file.parent_path());
        // The stream closes within this statement. The age has to be set afterwards, because a
        // later write would move the modification time to now again.
        std::ofstream(file, std::ios::binary) << content;
        if (ageSeconds)
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(*ageSeconds));
        return file;
    }

    std::vector<FoundFile> walk(const std::vector<std::string>& words, std::size_t limit = 8) {
        HomeFileSearch::Progress progress;
        return HomeFileSearch::walk(home, words, limit, progress);
    }
    static std::vector<std::string> names(const std::vector<FoundFile>& files) {
        std::vector<std::string> out;
        for (const auto& f : files)
            out.push_back(f.name);
        return out;
    }
};

TEST(HomeFileSearchWords, QuotesAndStarsGoShortWordsDropAndFiveAreKept) {
    struct Case {
        std::string query;
        std::vector<std::string> words;
    };
    // Whitespace of any kind splits, the em space included, and quotes, stars, question marks and
    // backslashes vanish. A word needs two characters, not two bytes: "é" is dropped although
    // UTF-8 stores it in two. Of seven words the first five stay.
    const std::vector<Case> cases{
        {"a b", {}},
        {"   ", {}},
        {"\"*?\\", {}},
        {"ab", {"ab"}},
        {"\"invoice\"* report?", {"invoice", "report"}},
        {"one two three four five six seven", {"one", "two", "three", "four", "five"}},
        {"x\tmenu\nlist\u2003é", {"menu", "list"}},
        {"  café  ", {"café"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HomeFileSearch::words(c.query), c.words) << c.query;
}

TEST(HomeFileSearchWords, TheFolderIsWrittenFromTheHome) {
    const fs::path home = "/home/ann";
    EXPECT_EQ(HomeFileSearch::folder("/home/ann/plan.pdf", home), "~");
    EXPECT_EQ(HomeFileSearch::folder("/home/ann/Documents/plan.pdf", home), "~/Documents");
    EXPECT_EQ(HomeFileSearch::folder("/media/disk/plan.pdf", home), "/media/disk");
}

TEST_F(TempHome, EveryWordIsInTheNameOrTheTextAndCaseAndAccentsAreFolded) {
    // One word is in the name and the other in the text, so the two places count together.
    write("Documents/Invoice March.txt", "the quarterly REPORT");
    write("Documents/invoice only.txt", "nothing else");
    write("Documents/Résumé.pdf", "%PDF");
    // Holds both words, but the text of a .bin file isn't searched and its name has neither.
    write("Documents/notes.bin", "invoice report");
    const auto both = walk({"invoice", "report"});
    EXPECT_EQ(names(both), (std::vector<std::string>{"Invoice March.txt"}));
    const auto accented = walk({"RESUME"});
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented[0].kind, "PDF document");
    EXPECT_EQ(accented[0].folder, "~/Documents");
    EXPECT_EQ(accented[0].url, home / "Documents/Résumé.pdf");
    EXPECT_FALSE(accented[0].isScreenshot);
    EXPECT_EQ(accented[0].snippet, std::nullopt);
    EXPECT_TRUE(accented[0].modified.has_value());
}

TEST_F(TempHome, LibraryBundlesHiddenFilesAndLargeTextAreLeftOut) {
    write("Library/Caches/plan.txt");
    write("Tools/Thing.app/Contents/plan.txt");
    write(".config/plan.txt");
    write("Documents/.hidden/plan.txt");
    write("Documents/.plan.txt");
    // The name lacks the word, so the text alone could match, and that is longer than
    // contentLimit.
    write("big.txt", std::string(HomeFileSearch::contentLimit + 1, 'a') + " plan");
    write("plan.txt");
    write("Screenshot from today plan.png");
    const auto found = walk({"plan"});
    ASSERT_EQ(found.size(), 2u);
    std::vector<std::string> seen = names(found);
    // The two files are written moments apart, so their order by time isn't something to rely on.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Screenshot from today plan.png", "plan.txt"}));
    for (const auto& f : found) {
        EXPECT_EQ(f.folder, "~");
        // The .png is both an image and a screenshot, the .txt neither, so one comparison covers
        // both files.
        EXPECT_EQ(f.isScreenshot, f.kind == "Image");
    }
}

TEST_F(TempHome, SymbolicLinksAreNeverFollowedSoALoopEnds) {
    write("Documents/plan.txt");
    // Points back to the home, so a walk that followed it would meet the same files again and
    // again.
    fs::create_directory_symlink(home, home / "Documents/loop");
    fs::create_symlink(home / "Documents/plan.txt", home / "linked plan.txt");
    const auto outside = fs::temp_directory_path() / ("outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    // The name matches, so it would show up in the result if the link to this folder were
    // followed.
    std::ofstream(outside / "secret plan.txt") << "x";
    fs::create_directory_symlink(outside, home / "elsewhere");
    EXPECT_EQ(names(walk({"plan"})), (std::vector<std::string>{"plan.txt"}));
    fs::remove_all(outside);
}

TEST_F(TempHome, TheNewestEightOfFiftyComeNewestFirst) {
    for (int i = 0; i < 50; ++i)
        write("Documents/report " + std::to_string(i) + ".txt", "x", 1000 - i * 10);
    const auto found = walk({"report"});
    std::vector<std::string> expected;
    for (int i = 49; i > 41; --i)
        expected.push_back("report " + std::to_string(i) + ".txt");
    EXPECT_EQ(names(found), expected);
}

TEST_F(TempHome, TheSearchRunsOffTheCallerAndWithoutWordsNoWalk) {
    rt::test::World world;
    write("Documents/menu.pdf");
    auto queue = std::make_shared<rt::SerialQueue>("test.files");
    HomeFileSearch search(home, queue);
    EXPECT_EQ(names(world.run(search.files("menu"))), (std::vector<std::string>{"menu.pdf"}));
    // Both words have one letter and are dropped, so there is nothing to search for and the answer
    // is empty.
    EXPECT_TRUE(world.run(search.files("m e")).empty());
}

TEST_F(TempHome, AWalkPastTwoSecondsGivesWhatItHasAndStops) {
    // Real threads are needed because the job below blocks the queue's thread while the test goes
    // on moving the clock.
    rt::test::World world(rt::test::World::Threads::real);
    write("menu.pdf");
    auto queue = std::make_shared<rt::SerialQueue>("test.files");
    // The queue is busy with something else until the test lets it go.
    auto released = std::make_shared<std::atomic<bool>>(false);
    queue->send([released] { rt::clock().park(released.get(), rt::kNever); });
    HomeFileSearch search(home, queue);
    // Shared with the task, which takes its own reference as a parameter. A coroutine keeps its
    // parameters, so the result has a place to go even if the test ends early.
    auto outcome = std::make_shared<std::optional<std::vector<FoundFile>>>();
    auto waiting = [](HomeFileSearch& s,
                      std::shared_ptr<std::optional<std::vector<FoundFile>>> out) -> rt::Task<void> {
        *out = co_await s.files("menu");
    };
    rt::spawn(rt::mainQueue(), waiting(search, outcome));
    // At 1.9 seconds the search still waits; the next 0.1 brings it to the limit of 2. The walk
    // never got its turn on the queue, so what it has by then is an empty list.
    world.advance(rt::secs(1.9));
    EXPECT_FALSE(outcome->has_value());
    world.advance(rt::secs(0.1));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_TRUE((*outcome)->empty());
    *released = true;
    // Comes after the flag is set, so that the parked job finds it true when it wakes and frees
    // the queue.
    rt::clock().unpark();
    queue.reset();
}

TEST_F(TempHome, AStoppedWalkLooksNoFurther) {
    write("plan.txt");
    HomeFileSearch::Progress progress;
    // Set before the walk begins, so even a file that matches must not be returned.
    progress.stop = true;
    EXPECT_TRUE(HomeFileSearch::walk(home, {"plan"}, 8, progress).empty());
}

} // namespace
} // namespace tandro::platform
