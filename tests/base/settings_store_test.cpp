/*
 * Exercises SettingsStore in memory, writing its JSON file inside the setter, and handing writes
 * to a SettingsWriter. The usual path is to set values, open the same folder and suite again and
 * read them back, so the second store sees just what reached the disk. Without a writer a failed
 * write throws from the setter. With one the setter succeeds, and a test must drain the writer, by
 * flush or by running the world until idle, before it looks at the file.
 */
#include "base/async/async.hpp"
#include "base/async/blocking.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "base/settings/settings_store.hpp"
#include "base/settings/settings_writer.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/stat.h>

using namespace tandro;

namespace {

std::string readFile(const std::filesystem::path& p) {
    // A file that can't be opened yields an empty string, not an error, so a missing file shows up
    // as a text mismatch in the caller.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& p, std::string_view text) {
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so a store opened next sees
    // the whole text.
    std::ofstream(p, std::ios::binary) << text;
}

// Writes one value of each kind under its own key.
void fill(SettingsStore& s) {
    s.setBool("bool", true);
    s.setInt("int", -9'000'000'000'000'000'000LL);
    s.setDouble("double", 0.1);
    s.setDouble("whole", 3.0);
    s.setString("string", "caf\xC3\xA9 \"quoted\"\n");
    s.setStringList("list", {"a", "", "b"});
    s.setBytes("bytes", Bytes{0, 1, 254, 255});
    s.setJson("json", R"({"b":[1,2.5,null],"a":"x"})");
}

void expectFilled(const SettingsStore& s) {
    EXPECT_EQ(s.getBool("bool"), true);
    EXPECT_EQ(s.getInt("int"), -9'000'000'000'000'000'000LL);
    EXPECT_EQ(s.getDouble("double"), 0.1);
    EXPECT_EQ(s.getDouble("whole"), 3.0);
    EXPECT_EQ(s.getString("string"), "caf\xC3\xA9 \"quoted\"\n");
    EXPECT_EQ(s.getStringList("list"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(s.getBytes("bytes"), (Bytes{0, 1, 254, 255}));
    // JSON comes back rendered anew, not as the text passed in: 2.5 turns into 2.5E0, while
    // members keep their order, b before a.
    EXPECT_EQ(s.getJson("json"), R"({"b":[1,2.5E0,null],"a":"x"})");
}

// Which getters see a value under `key`, as a string of letters.
std::string readableAs(const SettingsStore& s, std::string_view key) {
    // The letters stand for presence, not for the value: a stored empty list still adds its L.
    std::string out;
    out += s.getBool(key) ? "B" : "";
    out += s.getInt(key) ? "I" : "";
    out += s.getDouble(key) ? "D" : "";
    out += s.getString(key) ? "S" : "";
    out += s.getStringList(key) ? "L" : "";
    out += s.getBytes(key) ? "Y" : "";
    out += s.getJson(key) ? "J" : "";
    return out;
}

} // namespace

TEST(SettingsStore, InMemoryRoundTripsEveryKind) {
    auto s = SettingsStore::inMemory();
    fill(*s);
    expectFilled(*s);
    EXPECT_FALSE(s->file());
    EXPECT_EQ(s->keys(), (std::vector<std::string>{"bool", "bytes", "double", "int", "json", "list", "string",
                                                   "whole"}));
}

TEST(SettingsStore, WrongTypeReadsAsAbsent) {
    auto s = SettingsStore::inMemory();
    fill(*s);
    s->setStringList("emptyList", {});
    s->setJson("jsonString", R"("text")");
    // This has the same shape as a byte value in the file, {"bytes":"AQ=="}, yet must still read
    // as JSON and not as bytes.
    s->setJson("jsonObject", R"({"bytes":"AAE="})");
    struct Case {
        const char* key;
        const char* readable;
    };
    const Case cases[] = {
        {"bool", "B"},      {"int", "I"},        {"double", "D"},     {"whole", "D"},
        {"string", "S"},    {"list", "L"},       {"bytes", "Y"},      {"json", "J"},
        {"emptyList", "L"}, {"jsonString", "J"}, {"jsonObject", "J"}, {"missing", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readableAs(*s, c.key), c.readable) << c.key;
    }
}

TEST(SettingsStore, SetReplacesAndRemoveDeletes) {
    auto s = SettingsStore::inMemory();
    s->setString("k", "one");
    s->setInt("k", 2);
    EXPECT_FALSE(s->getString("k"));
    EXPECT_EQ(s->getInt("k"), 2);
    EXPECT_TRUE(s->contains("k"));
    s->remove("k");
    s->remove("never there");
    EXPECT_FALSE(s->contains("k"));
    EXPECT_TRUE(s->keys().empty());
}

TEST(SettingsStore, RefusesValuesItCannotKeep) {
    auto s = SettingsStore::inMemory();
    EXPECT_THROW(s->setDouble("d", std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(s->setDouble("d", std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(s->setJson("j", "{bad"), std::invalid_argument);
    EXPECT_THROW(s->setJson("j", "1 2"), std::invalid_argument);
    // Infinity is not JSON: written, it would make the whole file unreadable.
    for (const char* big : {"1e400", "-1e400", R"({"a":[1,1e400]})"}) {
        EXPECT_THROW(s->setJson("j", big), std::invalid_argument) << big;
    }
    EXPECT_FALSE(s->contains("d"));
    EXPECT_FALSE(s->contains("j"));
}

TEST(SettingsStore, FileSuitePersistsAcrossOpens) {
    TempDir dir;
    const auto folder = dir.path() / "config" / "tandro";
    fill(*SettingsStore::open(folder, "com.example.tandro"));
    const auto file = folder / "com.example.tandro.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    auto again = SettingsStore::open(folder, "com.example.tandro");
    EXPECT_EQ(again->file(), file);
    expectFilled(*again);
    // Suites are separate files.
    EXPECT_TRUE(SettingsStore::open(folder, "group.other")->keys().empty());
    again->remove("bool");
    // The store named again is still open here, so the removal must have reached the file inside
    // remove itself.
    EXPECT_FALSE(SettingsStore::open(folder, "com.example.tandro")->contains("bool"));
}

TEST(SettingsStore, FileIsPrivateJsonWithNoTemporaryLeftBehind) {
    TempDir dir;
    auto s = SettingsStore::open(dir.path(), "suite");
    s->setString("tandro.name", "x");
    s->setBytes("b", Bytes{1});
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "suite.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Members keep the order they were set in. Bytes are wrapped in an object as base64, here the
    // single byte 1 as AQ==.
    EXPECT_EQ(readFile(dir.path() / "suite.json"), R"({"tandro.name":"x","b":{"bytes":"AQ=="}})");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST(SettingsStore, KeepsStringsByteForByteThroughTheFile) {
    TempDir dir;
    const std::string odd = "bad \xFF utf8 and \x01 control";
    SettingsStore::open(dir.path(), "s")->setString("k", odd);
    EXPECT_EQ(SettingsStore::open(dir.path(), "s")->getString("k"), odd);
}

TEST(SettingsStore, DoublesReadBackBitForBitAfterAReopen) {
    TempDir dir;
    std::vector<double> numbers{1.3927926388013963e-143, 0.1, -0.0, 5e-324, 1.7976931348623157e308};
    // The fixed seed makes a failure repeatable: 55 random bit patterns follow the five chosen
    // values. NaN and infinity are skipped because setDouble refuses them.
    std::mt19937_64 bits(15);
    while (numbers.size() < 60) {
        const double d = std::bit_cast<double>(bits());
        if (std::isfinite(d)) {
            numbers.push_back(d);
        }
    }
    {
        auto s = SettingsStore::open(dir.path(), "s");
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            s->setDouble(std::to_string(i), numbers[i]);
        }
    }
    auto again = SettingsStore::open(dir.path(), "s");
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto read = again->getDouble(std::to_string(i));
        ASSERT_TRUE(read) << i;
        // Compares bits because -0.0 == 0.0 holds, so a lost sign would pass a plain comparison.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(numbers[i]))
            << numbers[i];
    }
}

TEST(SettingsStore, NumberBeyondTheDoubleRangeSpoilsOnlyItsOwnKey) {
    TempDir dir;
    // 1e400 lies above the largest double, about 1.8e308. The other keys must load all the same,
    // and survive the rewrite that setting a new key causes.
    writeFile(dir.path() / "s.json", R"({"d":1e400,"j":{"json":[-1e400]},"n":1,"x":2.5})");
    auto s = SettingsStore::open(dir.path(), "s");
    EXPECT_EQ(readableAs(*s, "d"), "");
    EXPECT_EQ(readableAs(*s, "j"), "");
    EXPECT_EQ(s->getInt("n"), 1);
    s->setString("new", "v");
    auto again = SettingsStore::open(dir.path(), "s");
    EXPECT_EQ(again->getInt("n"), 1);
    EXPECT_EQ(again->getDouble("x"), 2.5);
    EXPECT_EQ(again->getString("new"), "v");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "s.json.corrupt"));
}

TEST(SettingsStore, DeepJsonValuesReadBack) {
    TempDir dir;
    // In the file the arrays sit deeper still, inside the root object and the json wrapper, so the
    // reader has to accept more than 512 levels.
    const std::string deep = std::string(512, '[') + std::string(512, ']');
    SettingsStore::open(dir.path(), "s")->setJson("deep", deep);
    EXPECT_EQ(SettingsStore::open(dir.path(), "s")->getJson("deep"), deep);
}

TEST(SettingsStore, UnreadableFileStartsEmptyAndIsReplacedOnWrite) {
    TempDir dir;
    // The array is valid JSON, but its root is not an object, so it counts as unreadable too.
    for (const char* content : {"{not json", "[1,2]", ""}) {
        writeFile(dir.path() / "s.json", content);
        auto s = SettingsStore::open(dir.path(), "s");
        EXPECT_TRUE(s->keys().empty()) << content;
        s->setInt("n", 1);
        EXPECT_EQ(SettingsStore::open(dir.path(), "s")->getInt("n"), 1);
    }
}

TEST(SettingsStore, UnreadableFileIsKeptAsideNotOverwritten) {
    TempDir dir;
    for (const char* content : {"{not json", "[1,2]", "{\"a\":1"}) {
        writeFile(dir.path() / "s.json", content);
        SettingsStore::open(dir.path(), "s")->setInt("n", 1);
        // Each round replaces s.json.corrupt, so it holds the most recent unreadable text.
        EXPECT_EQ(readFile(dir.path() / "s.json.corrupt"), content);
        EXPECT_EQ(SettingsStore::open(dir.path(), "s")->getInt("n"), 1);
    }
}

TEST(SettingsStore, FailedWriteThrowsAndKeepsTheOldValue) {
    TempDir dir;
    // A plain file in place of a parent folder makes creating the folder fail. Opening still
    // succeeds; the error comes from the first write, and the new value is dropped again.
    writeFile(dir.path() / "blocker", "a file where the folder should be");
    auto s = SettingsStore::open(dir.path() / "blocker" / "tandro", "s");
    EXPECT_THROW(s->setInt("n", 1), std::system_error);
    EXPECT_FALSE(s->contains("n"));
}

TEST(SettingsStore, RefusesSuiteNamesThatAreNotPlainFileNames) {
    TempDir dir;
    using namespace std::string_view_literals;
    // The sv literals carry their length, so nul\0x arrives whole. As a C string it would end at
    // nul and hide the byte under test.
    for (const auto bad :
         {""sv, "."sv, ".."sv, "../escape"sv, "a/b"sv, ".hidden"sv, "with space"sv, "nul\0x"sv}) {
        EXPECT_THROW(SettingsStore::open(dir.path(), bad), std::invalid_argument) << bad;
    }
    EXPECT_NO_THROW(SettingsStore::open(dir.path(), "group.com.example-app_2"));
}

TEST(SettingsStoreWritingBehind, AChangeIsReadAtOnceAndWrittenByTheWriterWithTheChangesMeanwhile) {
    TempDir dir;
    rt::test::World world;
    auto writer = std::make_shared<SettingsWriter>();
    auto s = SettingsStore::open(dir.path(), "s", writer);
    EXPECT_EQ(s->writer(), writer);
    // On the main queue: nothing here waits on the disk.
    world.run([](std::shared_ptr<SettingsStore> store) -> rt::Task<void> {
        store->setInt("n", 1);
        store->setString("name", "Ada");
        store->setInt("n", 2);
        store->remove("name");
        store->setBool("b", true);
        EXPECT_EQ(store->getInt("n"), 2);
        co_return;
    }(s));
    world.runUntilIdle();
    // Only the final state shows: n went from 1 to 2 and keeps its first place, while name was set
    // and removed again.
    EXPECT_EQ(readFile(dir.path() / "s.json"), R"({"n":2,"b":true})");
    s->setInt("n", 3);
    world.runUntilIdle();
    EXPECT_EQ(SettingsStore::open(dir.path(), "s")->getInt("n"), 3);
}

TEST(SettingsStoreWritingBehind, AFlushAtExitLosesNothingOfAStoreAlreadyLetGo) {
    TempDir dir;
    auto writer = std::make_shared<SettingsWriter>();
    {
        auto s = SettingsStore::open(dir.path(), "s", writer);
        fill(*s);
    }
    // The store is already destroyed, so the writer itself must still hold the pending values.
    // Reopening before the flush is done could miss them.
    EXPECT_TRUE(writer->flush(rt::secs(30)));
    expectFilled(*SettingsStore::open(dir.path(), "s"));
}

TEST(SettingsStoreWritingBehind, AFailedWriteIsLoggedAndTheNextChangeWritesAgain) {
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    TempDir dir;
    writeFile(dir.path() / "blocker", "a file where the folder should be");
    auto writer = std::make_shared<SettingsWriter>();
    auto s = SettingsStore::open(dir.path() / "blocker" / "tandro", "s", writer);
    s->setInt("n", 1);
    EXPECT_EQ(s->getInt("n"), 1);
    // A true result doesn't mean that the write succeeded: this one failed and was only logged.
    ASSERT_TRUE(writer->flush(rt::secs(30)));
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_EQ(sink->records()[0].level, log::Level::error);
    EXPECT_EQ(sink->records()[0].category, "settings");
    std::filesystem::remove(dir.path() / "blocker");
    s->setInt("m", 2);
    ASSERT_TRUE(writer->flush(rt::secs(30)));
    const auto again = SettingsStore::open(dir.path() / "blocker" / "tandro", "s");
    // n was not set again after its write failed, so the write caused by m must carry the whole
    // store, not just the changed key.
    EXPECT_EQ(again->getInt("n"), 1);
    EXPECT_EQ(again->getInt("m"), 2);
}

TEST(SettingsStoreDeathTest, AWriteAtOnceOnTheMainQueueStopsTheProgram) {
    if (!rt::checksBlockingCalls()) {
        GTEST_SKIP() << "a Release build has no thread checks";
    }
    // This style runs the test binary afresh for the child process instead of going on from a bare
    // fork, and must be set before EXPECT_DEATH.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    EXPECT_DEATH(
        {
            rt::test::World world;
            world.run([](std::filesystem::path folder) -> rt::Task<void> {
                // With no writer given, setInt saves on the calling thread, here the main queue,
                // and that blocking call must end the process.
                SettingsStore::open(folder, "s")->setInt("n", 1);
                co_return;
            }(dir.path()));
        },
        "blocking call SettingsStore::save on the main queue");
}
