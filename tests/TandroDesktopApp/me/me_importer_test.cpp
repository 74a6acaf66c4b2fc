/*
 * Runs the importer of Messages and Apple Notes into Me over scripted sources and a scripted sink,
 * on virtual time, and checks what is sent, what is stored and which line is shown. A pass reads
 * what is new since the stored position, adds or replaces notes through the sink, and saves its
 * progress under the signed-in person. Messages progress is a row number; Notes progress is a
 * check date plus a map from note to Me note and stamp. Most tests sign in first, switch one side
 * on, and then run further passes against changed fakes.
 */
#include "TandroDesktopApp/me/me_importer.hpp"

#include "base/async/test_world.hpp"
#include "tests/TandroDesktopApp/me/me_import_fakes.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace tandro {
namespace {

using Line = MeImporter::Line;
using device::NotesBridge::Note;
using me_test::FakeSink;
using me_test::FakeSources;

// Expected value for a side that is working, with the text shown for it.
Line on(std::string text) {
    return Line{Line::On{std::move(text)}};
}
// Expected value for a side that is on but whose last pass failed.
Line failed(std::string text) {
    return Line{Line::Failed{std::move(text)}};
}

// Holds one importer and the fakes it works on. The thread mode is a parameter because the tests
// of time limits need sources that really block.
struct MeImporterTest : ::testing::Test {
    explicit MeImporterTest(rt::test::World::Threads threads = rt::test::World::Threads::strands)
        : world(threads) {}
    // Declared first, since the importer below uses the runtime's clock and must be made after the
    // world.
    rt::test::World world;
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    std::shared_ptr<FakeSources> sources = std::make_shared<FakeSources>();
    std::shared_ptr<FakeSink> sink = std::make_shared<FakeSink>();
    std::shared_ptr<MeImporter> me = me_test::importer(defaults, sources, sink);

    /// Signed in as u-1 with one own handle.
    void signIn() {
        // The person comes first: progress is stored under that id, and without one the importer
        // does nothing.
        me->use("u-1");
        me->setSelfHandles({"+442079460958"});
    }
    // Sets the newest row before switching on, because switching on takes that row as its starting
    // point and then runs a pass at once.
    void messagesOn(std::optional<std::int64_t> latest) {
        sources->latest = latest;
        world.run(me->setMessages(true));
    }
    // Reads back from the store, not from the importer, so it shows what would survive a restart.
    MeImportState stored(const std::string& person = "u-1") { return MeImportState::load(*defaults, person); }
    // Keys of the adds that succeeded; the fake records an add only after its scripted failure
    // point.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [text, key] : sink->added)
            out.push_back(key);
        return out;
    }
};

// With both sides off a pass asks neither the computer nor the service, yet it still writes the
// state, so the person's key exists afterwards.
TEST_F(MeImporterTest, BothOffMakesNoCallsButSaves) {
    signIn();
    world.run(me->run());
    EXPECT_EQ(sink->meOpenCalls, 0);
    EXPECT_EQ(sources->canReadCalls, 0);
    EXPECT_EQ(me->messagesLine.peek(), Line{});
    EXPECT_TRUE(defaults->contains(MeImportState::key("u-1")));
    EXPECT_FALSE(me->running.peek());
}

// Switching on without a person is refused, not remembered, so nobody's setting leaks to whoever
// signs in next.
TEST_F(MeImporterTest, WithoutAPersonNothingHappens) {
    world.run(me->run());
    world.run(me->setMessages(true));
    world.run(me->setNotes(true));
    EXPECT_FALSE(me->state.peek().messages);
    EXPECT_EQ(sources->latestCalls + sources->askCalls + sink->meOpenCalls, 0);
    EXPECT_TRUE(defaults->keys().empty());
}

TEST_F(MeImporterTest, TheFirstPassStartsAtTheNewestRowAndEachMessageMovesOnce) {
    signIn();
    // Row 10 is the newest when the switch goes on, so reading starts after 10 and only row 11 is
    // sent. Old messages are left out on purpose of the starting point, not by their text.
    sources->messages = {{10, "written before", true}, {11, "Buy flour", true}};
    messagesOn(10);
    EXPECT_EQ(sink->added, (std::vector<std::pair<std::string, std::string>>{{"Buy flour", "mac-msg-11"}}));
    EXPECT_EQ(me->messagesLine.peek(), on("1 note brought into Me just now."));
    EXPECT_EQ(stored().lastRowID, 11);
    EXPECT_EQ(sources->asked.back(),
              (std::pair<std::int64_t, std::vector<std::string>>{10, {"+442079460958"}}));

    // This pass asks for rows after 11 and finds none. The line then drops the count and goes back
    // to the plain text.
    world.run(me->run());
    EXPECT_EQ(sink->added.size(), 1u);
    EXPECT_EQ(me->messagesLine.peek(), on(MeImporter::messagesOn));
}

TEST_F(MeImporterTest, WithNoNewestRowItReadsFromTheStart) {
    signIn();
    sources->messages = {{1, "one", true}, {2, "two", true}, {3, "three", true}};
    // No newest row means there were no messages yet, so the start is 0 and rows 1 to 3 are all
    // new.
    messagesOn(std::nullopt);
    EXPECT_EQ(sources->asked.back().first, 0);
    EXPECT_EQ(keys(), (std::vector<std::string>{"mac-msg-1", "mac-msg-2", "mac-msg-3"}));
    EXPECT_EQ(me->messagesLine.peek(), on("3 notes brought into Me just now."));
}

TEST_F(MeImporterTest, AFailedAddStopsAtTheLastAddedAndTheNextPassSendsItAgainUnderTheSameKey) {
    signIn();
    sources->messages = {{5, "one", true}, {6, "two", true}, {7, "three", true}};
    // Counted from 0 over the sink's life: row 5 goes through, row 6 throws and row 7 is not
    // tried. The position stays at 5, so the next pass begins with 6. As the key is built from the
    // row number, a repeat carries the same key.
    sink->failAdd = 1;
    messagesOn(4);
    EXPECT_EQ(me->messagesLine.peek(), failed(MeImporter::meUnreached));
    EXPECT_EQ(stored().lastRowID, 5);
    world.run(me->run());
    EXPECT_EQ(keys(), (std::vector<std::string>{"mac-msg-5", "mac-msg-6", "mac-msg-7"}));
    EXPECT_EQ(stored().lastRowID, 7);
}

TEST_F(MeImporterTest, MessagesFromOthersOrEmptyAreSkippedButPassed) {
    signIn();
    // Row 5 is someone else's and row 6 is empty. Neither is sent, but the position still moves to
    // 6, or they would be read again on every pass.
    sources->messages = {{5, "from Bo", false}, {6, "", true}};
    messagesOn(4);
    EXPECT_TRUE(sink->added.empty());
    EXPECT_EQ(me->messagesLine.peek(), on(MeImporter::messagesOn));
    EXPECT_EQ(stored().lastRowID, 6);
}

TEST_F(MeImporterTest, TheLinesOfWhatIsMissing) {
    signIn();
    sink->open = false;
    // Changes the state directly instead of through setMessages, which would start a pass before
    // the rest of the case is set up.
    me->state.mutate([](MeImportState& s) {
        s.messages = true;
        s.notes = true;
    });
    world.run(me->run());
    EXPECT_EQ(me->messagesLine.peek(), Line{Line::MeLocked{}});
    EXPECT_EQ(me->notesLine.peek(), Line{Line::MeLocked{}});
    EXPECT_EQ(sink->meOpenCalls, 1) << "one question serves both";
    EXPECT_EQ(sources->notesCalls, 0);

    // Me is still closed here, so this also shows which hindrance wins when there are two.
    sources->readable = false;
    world.run(me->run());
    EXPECT_EQ(me->messagesLine.peek(), Line{Line::NeedsFullDiskAccess{}}) << "checked before Me";

    sources->readable = true;
    // Me is still closed, so a missing address is reported ahead of it as well.
    me->setSelfHandles({});
    world.run(me->run());
    EXPECT_EQ(me->messagesLine.peek(), Line{Line::NeedsYourAddress{}});

    // The suggestion drops the "E:" prefix and is lowercased; the "x:" account is not taken as an
    // address.
    sources->accounts = {"E:Ada@Example.com", "x:other"};
    sink->open = true;
    world.run(me->run());
    EXPECT_EQ(me->selfHandles.peek(), std::vector<std::string>{"ada@example.com"})
        << "the suggestion is taken";
    EXPECT_EQ(defaults->getString("selfHandles"), "ada@example.com");
    // Once the address is in use it is no longer suggested.
    EXPECT_EQ(me->suggestedHandles(), std::vector<std::string>{});
}

TEST_F(MeImporterTest, ReadingMessagesFails) {
    signIn();
    // A failed read is shown as an error and leaves the position at the starting row, 3, so the
    // next pass reads the same range again.
    sources->messagesError =
        std::make_exception_ptr(device::DeviceDataError("Messages couldn't be read: locked"));
    messagesOn(3);
    EXPECT_EQ(me->messagesLine.peek(), failed(MeImporter::messagesUnread));
    EXPECT_EQ(stored().lastRowID, 3);
}

TEST_F(MeImporterTest, ASecondRunWhileOneRunsReturnsAtOnce) {
    signIn();
    // Holds the first pass at its question to the service, so the second call arrives while it is
    // running. One recorded question shows that the second call returned without doing anything.
    sink->openDelay = rt::secs(2);
    me->state.mutate([](MeImportState& s) { s.messages = true; });
    auto first = rt::spawn(rt::mainQueue(), me->run());
    world.runUntilIdle();
    EXPECT_TRUE(me->running.peek());
    world.run(me->run());
    EXPECT_EQ(sink->meOpenCalls, 1);
    world.advance(rt::secs(2));
    EXPECT_FALSE(me->running.peek());
}

TEST_F(MeImporterTest, APassOvertakenByAnotherPersonEndsWithoutSaving) {
    signIn();
    sources->messages = {{8, "Ada's note", true}};
    sources->latest = 7;
    // Brings Ada's position to 8, the state the later checks compare with.
    world.run(me->setMessages(true));
    // Cleared so that anything found here later must come from the overtaken pass.
    sink->added.clear();
    const auto before = stored();
    MeImportState bo;
    bo.messages = true;
    // Low on purpose: had the old pass written its progress here, the row would visibly jump from
    // 1 to 9.
    bo.lastRowID = 1;
    bo.save(*defaults, "u-2");

    sources->messages.push_back({9, "later", true});
    sink->openDelay = rt::secs(1);
    // The pass is waiting for the service's answer when the person changes, so it has to check who
    // is signed in after the wait and not only at its start.
    auto pass = rt::spawn(rt::mainQueue(), me->run());
    world.runUntilIdle();
    me->use("u-2");
    world.advance(rt::secs(1));
    EXPECT_FALSE(me->running.peek());
    EXPECT_TRUE(sink->added.empty()) << "nothing of Ada's is sent once Bo took over";
    EXPECT_EQ(stored("u-1"), before);
    EXPECT_EQ(stored("u-2"), bo) << "Bo's state is not touched";
    EXPECT_EQ(me->messagesLine.peek(), Line{});

    // A person change during an add leaves the row where it was.
    me->use("u-1");
    sink->openDelay = {};
    // Here the change comes in the middle of sending row 9. The position stays at 8, so the row
    // will be sent again under the same key when Ada is back.
    sink->onAdd = [&] { me->use("u-2"); };
    world.run(me->run());
    EXPECT_EQ(stored("u-1").lastRowID, 8);
    EXPECT_EQ(stored("u-2"), bo);
}

TEST_F(MeImporterTest, SwitchingMessagesOffAndOnSkipsWhatCameMeanwhile) {
    signIn();
    messagesOn(5);
    world.run(me->setMessages(false));
    // Row 6 arrived while the switch was off. Switching on again starts from the newest row, now
    // 6, and not from the old 5, so it is passed over.
    sources->messages = {{6, "while off", true}};
    messagesOn(6);
    EXPECT_TRUE(sink->added.empty());
    EXPECT_EQ(stored().lastRowID, 6);
}

// Notes

Note note(std::string id, std::string name, std::optional<std::string> body,
          std::optional<std::string> modified) {
    // The stamp comes before the body here, although the helper takes the body first.
    return Note{std::move(id), std::move(name), "Notes", std::move(modified), std::nullopt, std::move(body)};
}

TEST_F(MeImporterTest, NotesAreAddedThenReplacedOnlyWhenTheirStampMoves) {
    signIn();
    const WallTime start = world.wall();
    // One ordinary note, one with a blank name and body, and one with neither body nor stamp,
    // which falls back to its name.
    sources->changed = {note("n1", "Shop", "Shop\n\nflour, sugar", "2025-03-01T09:15:00.000Z"),
                        note("n2", "  ", " \n", "2025-03-01T09:16:00.000Z"),
                        note("n3", "Ideas", std::nullopt, std::nullopt)};
    world.run(me->setNotes(true));
    EXPECT_EQ(sources->askCalls, 1);
    // With no earlier check the window is fixed: 90 × 86,400 = 7,776,000 seconds.
    EXPECT_EQ(sources->notesSince.back(), start - std::chrono::seconds(7'776'000)) << "90 days back";
    // The key joins the note's id and its stamp without punctuation, so a changed note gets a new
    // key. A note without a stamp ends in a bare dash.
    EXPECT_EQ(sink->added,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Shop\n\nflour, sugar", "mac-note-n1-20250301T091500000Z"}, {"Ideas", "mac-note-n3-"}}));
    EXPECT_EQ(me->notesLine.peek(), on("2 notes brought into Me."));
    EXPECT_EQ(stored().noteMap.count("n2"), 0u) << "a blank note is not recorded";
    // The sink numbers its answers by successful adds, so n1 became me-1 and n3 me-2.
    EXPECT_EQ(stored().noteMap.at("n1"), (MeImportState::Mapped{"me-1", "2025-03-01T09:15:00.000Z"}));
    EXPECT_EQ(stored().notesCheckedAt, start);

    world.advance(rt::secs(60));
    // The stamp alone decides. n1 has new text under its old stamp and is skipped, n3 gains a
    // stamp and is replaced, and n2 was not recorded while blank, so it is added now.
    sources->changed = {note("n1", "Shop", "Shop\nchanged, same stamp", "2025-03-01T09:15:00.000Z"),
                        note("n3", "Ideas", "Ideas\nmore", "2025-03-02T10:00:00.000Z"),
                        note("n2", "Plan", "Plan", "2025-03-02T10:01:00.000Z")};
    world.run(me->run());
    // The minute of overlap catches notes saved around the last check; those already mapped are
    // sorted out by their stamp.
    EXPECT_EQ(sources->notesSince.back(), start - std::chrono::seconds(60))
        << "a minute before the last check";
    EXPECT_EQ(sink->replaced, (std::vector<std::pair<std::string, std::string>>{{"me-2", "Ideas\n\nmore"}}));
    EXPECT_EQ(sink->added.back(),
              (std::pair<std::string, std::string>{"Plan", "mac-note-n2-20250302T100100000Z"}));
    EXPECT_EQ(me->notesLine.peek(), on("2 notes brought into Me."));
    EXPECT_EQ(stored().noteMap.at("n3").modified, "2025-03-02T10:00:00.000Z");
}

TEST_F(MeImporterTest, AMeNoteGoneOnTheServiceIsNeverSentAgain) {
    signIn();
    me->state.mutate([](MeImportState& s) {
        s.notes = true;
        s.noteMap["n1"] = {"me-9", "old"};
    });
    // The sink answers false to replacing me-9, as the service does for a deleted note.
    sink->gone = {"me-9"};
    sources->changed = {note("n1", "Shop", "flour", "new")};
    world.run(me->run());
    EXPECT_EQ(me->notesLine.peek(), on("1 note brought into Me."));
    // The emptied id marks the note as deleted in Me, and the new stamp is kept with it. An entry
    // like this is skipped even when the stamp moves again, so what the person deleted does not
    // return.
    EXPECT_EQ(stored().noteMap.at("n1"), (MeImportState::Mapped{"", "new"}));
    sources->changed = {note("n1", "Shop", "flour and more", "newer")};
    world.run(me->run());
    EXPECT_EQ(sink->replaces, 1);
    EXPECT_TRUE(sink->added.empty());
    EXPECT_EQ(me->notesLine.peek(), on(MeImporter::notesOn));
}

TEST_F(MeImporterTest, NotesFailuresLeaveTheCheckDateAndKeepWhatWasMapped) {
    signIn();
    me->state.mutate([](MeImportState& s) { s.notes = true; });
    // The permission case is told from other device errors by its sentence, since both come as the
    // same exception type.
    sources->notesError =
        std::make_exception_ptr(device::DeviceDataError(device::NotesBridge::permissionSentence()));
    world.run(me->run());
    EXPECT_EQ(me->notesLine.peek(), Line{Line::NeedsNotesPermission{}});
    sources->notesError = std::make_exception_ptr(platform::LaunchError("/usr/bin/osascript", ENOENT));
    world.run(me->run());
    EXPECT_EQ(me->notesLine.peek(), failed(MeImporter::notesUnread)) << "no script runner on this computer";
    // Setting the date after a failure would move the window past notes that had not been read.
    EXPECT_EQ(stored().notesCheckedAt, std::nullopt);

    sources->notesError = nullptr;
    sources->changed = {note("n1", "One", "1", "a"), note("n2", "Two", "2", "b")};
    // n1 is added and n2 fails. The map keeps n1, so although the next pass reads both again, it
    // sends only n2.
    sink->failAdd = 1;
    world.run(me->run());
    EXPECT_EQ(me->notesLine.peek(), failed(MeImporter::meUnreached));
    EXPECT_EQ(stored().noteMap.size(), 1u) << "the entry made before the failure stays";
    EXPECT_EQ(stored().notesCheckedAt, std::nullopt);
    world.run(me->run());
    EXPECT_EQ(sink->added.size(), 2u) << "the first is not sent again";
}

// Switching on again looks back the full 90 days and so meets notes already brought over. The map
// has to survive the switch, or they would all be added a second time.
TEST_F(MeImporterTest, SwitchingNotesOffForgetsTheCheckDateButNotTheMap) {
    signIn();
    sources->changed = {note("n1", "One", "1", "a")};
    world.run(me->setNotes(true));
    world.run(me->setNotes(false));
    EXPECT_EQ(stored().notesCheckedAt, std::nullopt);
    EXPECT_EQ(stored().noteMap.size(), 1u);
    EXPECT_EQ(me->notesLine.peek(), Line{});
    world.run(me->setNotes(true));
    EXPECT_EQ(sources->notesSince.back(), world.wall() - std::chrono::seconds(7'776'000));
    EXPECT_EQ(sink->added.size(), 1u) << "an unchanged stamp is skipped";
}

// Uses real threads, because the fakes' delay blocks the thread it runs on.
struct MeImporterLimits : MeImporterTest {
    MeImporterLimits() : MeImporterTest(rt::test::World::Threads::real) {}
};

TEST_F(MeImporterLimits, SourcesPastTheirLimitsAreGoneOnWithout) {
    signIn();
    me->state.mutate([](MeImportState& s) {
        s.messages = true;
        s.lastRowID = 1;
    });
    sources->messages = {{2, "late", true}};
    // One second over the 20 second limit for reading messages, so the pass gives up first. The
    // time it took is checked exactly on virtual time.
    sources->readDelay = rt::secs(21);
    auto start = world.now();
    world.run(me->run());
    EXPECT_EQ(world.now() - start, rt::secs(20));
    EXPECT_EQ(me->messagesLine.peek(), on(MeImporter::messagesOn)) << "as an empty list";
    // The position does not move for a read that ran out of time, so row 2 is still found by a
    // later pass.
    EXPECT_EQ(stored().lastRowID, 1);
    // Takes time past 21 seconds so that the blocked read can end before the fakes are changed for
    // the second half; the fake's fields have no lock for that.
    world.advance(rt::secs(2));
    world.settle();
    world.runUntilIdle();

    me->state.mutate([](MeImportState& s) {
        s.messages = false;
        s.notes = true;
    });
    // Notes have a longer limit, 60 seconds, and running past it counts as a failure, where
    // messages are treated as an empty list.
    sources->readDelay = rt::secs(61);
    sources->changed = {note("n1", "One", "1", "a")};
    start = world.now();
    world.run(me->run());
    EXPECT_EQ(world.now() - start, rt::secs(60));
    EXPECT_EQ(me->notesLine.peek(), failed(MeImporter::notesUnread));
    EXPECT_EQ(stored().notesCheckedAt, std::nullopt) << "those notes would never come in otherwise";
    world.advance(rt::secs(2));
    world.settle();
    world.runUntilIdle();
    EXPECT_TRUE(sink->added.empty()) << "the late answer is dropped";
}

TEST(MeImportState, StoredFormRoundTripsAndABadValueReadsAsTheDefault) {
    auto defaults = SettingsStore::inMemory();
    MeImportState state;
    state.messages = true;
    state.lastRowID = 42;
    state.noteMap["x-coredata://n1"] = {"me-1", "2025-03-01T09:15:00.000Z"};
    // 978,307,200 is the first second of 2001 in Unix time, so one and a half seconds more must be
    // stored as 1.5.
    state.notesCheckedAt = WallTime(std::chrono::seconds(978307200) + std::chrono::milliseconds(1500));
    state.save(*defaults, "u-1");
    const auto stored = boost::json::parse(*defaults->getJson("tandro.mac.meImport.u-1")).as_object();
    EXPECT_EQ(stored.at("lastRowID").as_int64(), 42);
    EXPECT_TRUE(stored.at("messages").as_bool());
    EXPECT_FALSE(stored.at("notes").as_bool());
    EXPECT_EQ(stored.at("noteMap").at("x-coredata://n1").at("meId").as_string(), "me-1");
    EXPECT_DOUBLE_EQ(stored.at("notesCheckedAt").to_number<double>(), 1.5) << "seconds since 2001";
    // Empty values are left out of the stored object, not written as null.
    state.lastRowID.reset();
    state.notesCheckedAt.reset();
    state.save(*defaults, "u-1");
    EXPECT_FALSE(
        boost::json::parse(*defaults->getJson("tandro.mac.meImport.u-1")).as_object().contains("lastRowID"));
    state.lastRowID = 42;
    state.notesCheckedAt = WallTime(std::chrono::seconds(978307200) + std::chrono::milliseconds(1500));
    state.save(*defaults, "u-1");
    EXPECT_EQ(MeImportState::load(*defaults, "u-1"), state);
    // One missing required field makes the whole value unreadable: messages and notes are true
    // here, yet both come back as their defaults.
    defaults->setJson("tandro.mac.meImport.u-2", R"({"messages":true,"notes":true})");
    EXPECT_EQ(MeImportState::load(*defaults, "u-2"), MeImportState{}) << "noteMap is required";
    EXPECT_EQ(MeImportState::load(*defaults, "u-3"), MeImportState{});
}

TEST(MeImporterText, NoteBodyAndKeyPart) {
    // Name, body and expected text. The name becomes the first line with an empty line after it,
    // and is not repeated when the body already begins with it. Outer blanks are trimmed, and when
    // both are blank the result is empty, which the importer skips.
    const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> bodies{
        {"Shop", "Shop\nflour", "Shop\n\nflour"},
        {"  Shop ", "flour", "Shop\n\nflour"},
        {"", "  flour\n", "flour"},
        {"Shop", std::nullopt, "Shop"},
        {" ", " ", ""},
        {"Shop", "Shop", "Shop"},
    };
    for (const auto& [name, body, expected] : bodies)
        EXPECT_EQ(MeImporter::noteBody(Note{"x", name, std::nullopt, std::nullopt, std::nullopt, body}),
                  expected)
            << name;
    // Dashes and colons are dropped, while letters and digits stay.
    EXPECT_EQ(MeImporter::keyPart("2025-03-01T09:15:00Z"), "20250301T091500Z");
    // 60 characters are cut to the last 40, so all of the a's go. The end is kept because that is
    // where ids and stamps differ.
    EXPECT_EQ(MeImporter::keyPart(std::string(20, 'a') + std::string(40, 'b')), std::string(40, 'b'));
    // Letters beyond ASCII count as letters and stay whole.
    EXPECT_EQ(MeImporter::keyPart("x-coredata://É/ICNote/p12"), "xcoredataÉICNotep12");
}

} // namespace
} // namespace tandro
