/*
 * Covers the writing side of NotesBridge: building a note's HTML, creating a note and deleting it,
 * tied together by a ledger of created ids in the settings store. create enters an id once the
 * script has returned a usable one. delete_ looks there first, then runs the script to learn the
 * modification date, and runs it a second time to delete. The store lives in memory and the runner
 * is a fake, so the recorded calls show how far each request got.
 */
#include "device/bridges/notes_writing.hpp"

#include "base/settings/settings_store.hpp"
#include "core/kit_brand.hpp"
#include "device/device_data_error.hpp"
#include "platform/process/fake_command_runner.hpp"
#include "tests/device/bridges/bridge_support.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tandro::device {
namespace {

using platform::FakeCommandRunner;

using test::messageOf;

// Goes through nanoseconds so that fractions survive: 1090.5 becomes 1090500000000 ns, where a
// cast to whole seconds would lose the half that the clock test below depends on.
WallTime unix(double seconds) {
    return WallTime(std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
}

TEST(NotesWriting, TheHtmlOfANewNote) {
    // The title is trimmed, and \r\n counts as one line break. The empty line gets a <br> of its
    // own, so the gap between paragraphs is kept.
    EXPECT_EQ(NotesBridge::html("  Shop\n", "x < y & z\r\n\r\nlast >"),
              "<div><h1>Shop</h1></div><div>x &lt; y &amp; z</div><div><br></div><div>last &gt;</div>");
    // A body of nothing but whitespace adds no div, yet a body with text keeps its outer spaces,
    // as the next check shows.
    EXPECT_EQ(NotesBridge::html("Shop", " \n\t"), "<div><h1>Shop</h1></div>");
    EXPECT_EQ(NotesBridge::html("A&B", "  kept  "), "<div><h1>A&amp;B</h1></div><div>  kept  </div>");
}

TEST(NotesWriting, CreateChecksItsInputAndRecordsWhatItMade) {
    FakeCommandRunner runner;
    auto defaults = SettingsStore::inMemory();
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::create(runner, *defaults, " \n ", "x", std::nullopt); }),
              "Give the note a title.");
    // The limits are inclusive: 201 and 30001 characters are refused, while 200 and 30000 go
    // through further down.
    EXPECT_EQ(messageOf([&] {
                  (void)NotesBridge::create(runner, *defaults, std::string(201, 't'), "", std::nullopt);
              }),
              "That note is too long.");
    EXPECT_EQ(messageOf([&] {
                  (void)NotesBridge::create(runner, *defaults, "t", std::string(30001, 'b'), std::nullopt);
              }),
              "That note is too long.");
    EXPECT_TRUE(runner.calls().empty()) << "nothing runs for a refused note";

    runner.answer(R"({"id":"x-coredata://N/ICNote/p9","name":"Shop","folder":"Errands"})");
    // The result carries the name from the script's answer, "Shop", and not the title passed in.
    // The folder loses its surrounding spaces on the way to the script.
    EXPECT_EQ(
        NotesBridge::create(runner, *defaults, std::string(200, 't'), std::string(30000, 'b'), "  Errands "),
        R"({"id":"x-coredata://N/ICNote/p9","name":"Shop","folder":"Errands"})");
    const auto call = runner.calls().at(0);
    EXPECT_EQ(call.arguments.back(), "Errands");
    EXPECT_EQ(call.timeout, 40);
    EXPECT_EQ(NotesBridge::made(*defaults).count("x-coredata://N/ICNote/p9"), 1u);

    runner.answer(R"({"id":"p10","name":"Shop"})");
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::create(runner, *defaults, "Shop", "", std::nullopt); }),
              "Notes didn't say which note it made.");
    EXPECT_EQ(runner.calls().at(1).arguments.back(), "") << "no folder: the default one";
    EXPECT_EQ(NotesBridge::made(*defaults).size(), 1u);
}

TEST(NotesWriting, TheLedgerKeepsTheNewest300) {
    auto defaults = SettingsStore::inMemory();
    EXPECT_EQ(NotesBridge::madeKey(), "notesMadeBy" + KitBrand::current().name);
    // A stored value of another shape reads as an empty ledger, and remember can go on from there
    // without failing.
    defaults->setJson(NotesBridge::madeKey(), R"(["not a map"])");
    EXPECT_TRUE(NotesBridge::made(*defaults).empty());
    // The times run from 1000 for n0 to 1300 for n300. That is 301 entries, one over the limit, so
    // the one with the smallest time has to go.
    for (int i = 0; i < 301; ++i)
        NotesBridge::remember(*defaults, "n" + std::to_string(i), unix(1000 + i));
    const auto ledger = NotesBridge::made(*defaults);
    EXPECT_EQ(ledger.size(), 300u);
    EXPECT_EQ(ledger.count("n0"), 0u) << "the oldest goes";
    EXPECT_DOUBLE_EQ(ledger.at("n300"), 1300);
}

TEST(NotesWriting, TheLedgerLosesNoEntryToWritersAtOnce) {
    auto defaults = SettingsStore::inMemory();
    std::vector<std::thread> writers;
    // The ledger sits under one settings key, so an update that read and wrote it in separate,
    // unguarded steps could overwrite another thread's entry. Four writers with 25 ids each make
    // 100, well under 300, so trimming can't explain a lower count.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                NotesBridge::remember(*defaults, "t" + std::to_string(t) + "-" + std::to_string(i),
                                      unix(1000));
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(NotesBridge::made(*defaults).size(), 100u);
}

TEST(NotesWriting, DeleteOnlyWhatWasMadeHereAndLeftAlone) {
    const std::string n = KitBrand::current().name;
    FakeCommandRunner runner;
    auto defaults = SettingsStore::inMemory();
    // The shape of the id is checked first and the ledger second, both before any script runs.
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::delete_(runner, *defaults, "p1"); }),
              "That isn't an Apple Notes id.");
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::delete_(runner, *defaults, "x-coredata://other"); }),
              n + " didn't make that note, so it won't delete it.");
    EXPECT_TRUE(runner.calls().empty());

    const double made = 1740837909; // 2025-03-01T14:05:09Z
    NotesBridge::remember(*defaults, "x-coredata://edited", unix(made));
    // The note was changed 120 seconds after it was made, which is too late to count as part of
    // its creation.
    runner.answer(R"({"modified":"2025-03-01T14:07:09.000Z"})");
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::delete_(runner, *defaults, "x-coredata://edited"); }),
              "You've edited that note since " + n +
                  " made it, so it's left as it is. Delete it in Notes if you don't want it.");
    EXPECT_EQ(runner.calls().size(), 1u) << "only the check ran";

    NotesBridge::remember(*defaults, "x-coredata://unread", unix(made));
    // deleteRefusal raises no objection to a missing date, so delete_ itself has to stop when the
    // text it got can't be read as one.
    runner.answer(R"({"modified":"yesterday"})");
    EXPECT_NE(messageOf([&] { (void)NotesBridge::delete_(runner, *defaults, "x-coredata://unread"); }),
              "no error")
        << "an unreadable date is no proof nobody edited it";
    EXPECT_EQ(runner.calls().size(), 2u);

    NotesBridge::remember(*defaults, "x-coredata://fresh", unix(made));
    // A change 60 seconds after creation is still tolerated. Two answers are queued because this
    // path launches twice: the check is call 2 and the deletion call 3.
    runner.answer(R"({"modified":"2025-03-01T14:06:09.000Z"})");
    runner.answer(R"({"deleted":true,"modified":"2025-03-01T14:06:09.000Z"})");
    EXPECT_EQ(NotesBridge::delete_(runner, *defaults, "x-coredata://fresh"), R"({"deleted":true})");
    EXPECT_EQ(runner.calls().at(3).arguments.back(), "delete");
    // A successful deletion removes the entry; the refused note keeps its own.
    EXPECT_EQ(NotesBridge::made(*defaults).count("x-coredata://fresh"), 0u);
    EXPECT_EQ(NotesBridge::made(*defaults).count("x-coredata://edited"), 1u);
}

TEST(NotesWriting, RefusalsByTheClock) {
    const std::map<std::string, double> made{{"a", 1000}};
    EXPECT_EQ(NotesBridge::deleteRefusal("a", made, std::nullopt), std::nullopt);
    // The tolerance is 90 seconds and inclusive: 1090 - 1000 = 90 passes, 90.5 is refused. An id
    // outside the ledger is refused whatever the date.
    EXPECT_EQ(NotesBridge::deleteRefusal("a", made, unix(1090)), std::nullopt);
    EXPECT_NE(NotesBridge::deleteRefusal("a", made, unix(1090.5)), std::nullopt);
    EXPECT_NE(NotesBridge::deleteRefusal("b", made, std::nullopt), std::nullopt);
}

} // namespace
} // namespace tandro::device
