/*
 * Checks the two stores for the last today overview: one that writes a JSON file per organisation
 * and one that keeps values in memory. Most file tests work below a TempFolder, which is removed
 * when the test ends. They cover how an id becomes a file name, what a save leaves on disk, and
 * how far removeAll may reach.
 */
#include "TandroApp/home/today_caching.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

using namespace tandro;
namespace fs = std::filesystem;

namespace {

TodayOverviewResponse overview(const std::string& day) {
    TodayOverviewResponse t{};
    t.day = day;
    t.timeZone = "America/Toronto";
    t.currency = "CAD";
    t.at = day + "T09:00:00.000Z";
    return t;
}

// Owns a randomly named folder for one test. Cleanup takes an error code so that a failed removal
// does not throw out of the destructor.
struct TempFolder {
    fs::path root = fs::temp_directory_path() / ("tandro-today-" + std::to_string(std::random_device{}()));
    TempFolder() { fs::create_directories(root); }
    ~TempFolder() {
        std::error_code e;
        fs::remove_all(root, e);
    }
};

} // namespace

TEST(FileTodayCache, FileNamesKeepLettersMarksAndNumbersOfEveryScript) {
    const FileTodayCache cache("/c/today");
    struct Case {
        const char* org;
        const char* file;
    };
    // Dots, slashes, colons and spaces are dropped, so the path-like id stays one name inside the
    // folder, and an id with nothing left becomes an underscore. The literal with the stray byte
    // is split because a hex escape would otherwise take the following b as another digit.
    const Case cases[] = {
        {"org_1-x", "org_1-x.json"},
        {"a.b/c", "abc.json"},
        {"../../etc/passwd", "etcpasswd.json"},
        {"", "_.json"},
        {"./ :", "_.json"},
        {"Caf\u00e9-\u6771\u4eac-\u0661\u0662", "Caf\u00e9-\u6771\u4eac-\u0661\u0662.json"},
        {"e\u0301x", "e\u0301x.json"}, // a combining mark stays
        {"a\xff"
         "b",
         "ab.json"}, // a byte that is not UTF-8 goes
    };
    for (const auto& c : cases)
        EXPECT_EQ(cache.file(c.org), fs::path("/c/today") / c.file) << c.org;
}

TEST(FileTodayCache, SavesLoadsReplacesAndRemoves) {
    TempFolder temp;
    // Neither level of this folder exists yet, so the first load must cope with that and the first
    // save must create both.
    FileTodayCache cache(temp.root / "tandro" / "today");
    EXPECT_FALSE(cache.load("o1"));
    cache.save(overview("2026-03-05"), "o1");
    cache.save(overview("2026-03-06"), "o1");
    EXPECT_EQ(cache.load("o1")->day, "2026-03-06");
    EXPECT_EQ(cache.load("o.1")->day, "2026-03-06"); // ids that differ in dropped characters share a file

    struct stat info {};
    ASSERT_EQ(::stat(cache.file("o1").c_str(), &info), 0);
    // The mask strips the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const auto& entry : fs::directory_iterator(cache.directory()))
        EXPECT_EQ(entry.path().filename(), "o1.json"); // no temporary file is left

    // The temporary stream closes at the end of this statement, so the load that follows sees the
    // cut-off JSON on disk.
    std::ofstream(cache.file("o1")) << "{\"day\":";
    EXPECT_FALSE(cache.load("o1"));
    EXPECT_TRUE(fs::exists(cache.file("o1"))); // a bad file stays where it is

    cache.remove("o1");
    // Removing an id that was never saved must pass quietly.
    cache.remove("never");
    EXPECT_FALSE(fs::exists(cache.file("o1")));
}

TEST(FileTodayCache, RemoveAllDeletesOnlyItsOwnTodayFolderAndNeverFollowsALink) {
    TempFolder temp;
    {
        FileTodayCache cache(temp.root / "today");
        cache.save(overview("2026-03-05"), "o1");
        cache.removeAll();
        EXPECT_FALSE(fs::exists(temp.root / "today"));
        EXPECT_FALSE(cache.load("o1"));
        cache.save(overview("2026-03-05"), "o1"); // the next save makes the folder again
        EXPECT_TRUE(cache.load("o1"));
    }
    // A folder of another name is left alone, and so is a root.
    fs::create_directories(temp.root / "mine");
    std::ofstream(temp.root / "mine" / "keep.json") << "{}";
    // The folder's last name decides: anything but today is left untouched, and the root has no
    // last name at all.
    FileTodayCache(temp.root / "mine").removeAll();
    FileTodayCache("/").removeAll();
    EXPECT_TRUE(fs::exists(temp.root / "mine" / "keep.json"));

    // A "today" that is a link to another folder is not followed, with or without a trailing slash.
    fs::create_directories(temp.root / "link");
    fs::create_directory_symlink(temp.root / "mine", temp.root / "link" / "today");
    FileTodayCache(temp.root / "link" / "today").removeAll();
    // A trailing slash leaves the path's last component empty and makes the system resolve the
    // link, so this form needs its own check.
    FileTodayCache((temp.root / "link" / "today").string() + "/").removeAll();
    EXPECT_TRUE(fs::exists(temp.root / "mine" / "keep.json"));
    EXPECT_TRUE(fs::is_symlink(temp.root / "link" / "today"));
}

TEST(MemoryTodayCache, KeysAreTheIdsAsGiven) {
    MemoryTodayCache cache;
    EXPECT_TRUE(cache.instant());
    cache.save(overview("2026-03-05"), "a.b");
    // Unlike the file store, ids that differ in a dot do not share an entry here.
    EXPECT_FALSE(cache.load("ab"));
    EXPECT_EQ(cache.load("a.b")->day, "2026-03-05");
    cache.remove("a.b");
    EXPECT_FALSE(cache.load("a.b"));
    cache.save(overview("2026-03-05"), "x");
    cache.removeAll();
    EXPECT_FALSE(cache.load("x"));
    EXPECT_FALSE(FileTodayCache("/tmp/today").instant());
}
