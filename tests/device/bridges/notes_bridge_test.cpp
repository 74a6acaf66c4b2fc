/*
 * Drives NotesBridge against a fake command runner: a test queues what the script process would
 * print, calls the bridge, then inspects the arguments and timeout of the recorded launch. Answers
 * are taken in the order they were queued, so each must be in place before the call that uses it.
 * Good answers are decoded from JSON into notes, recordings or lines of text. Error output,
 * timeouts and ids of the wrong shape become messages, which messageOf catches and hands back for
 * comparison.
 */
#include "device/bridges/notes_bridge.hpp"

#include "base/json/json.hpp"
#include "core/kit_brand.hpp"
#include "device/device_data_error.hpp"
#include "platform/process/fake_command_runner.hpp"
#include "tests/device/bridges/bridge_support.hpp"
#include "tests/device/messages/messages_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tandro::device {
namespace {

using platform::CommandOutcome;
using platform::FakeCommandRunner;

// The extra 700 ms shows how the time is cut: the script argument has to read 14:05:09Z, without a
// fraction and not rounded up to 14:05:10Z.
const WallTime kSince = WallTime(std::chrono::seconds(1740837909) + std::chrono::milliseconds(700));

using test::messageOf;

TEST(NotesBridge, ChangedNotesTravelAsArgumentsAndComeBackAsJson) {
    FakeCommandRunner runner;
    // The second note has an empty folder, a null date and no body key at all, and still has to
    // decode. The name is treated differently: leaving it out throws, as the end of this test
    // shows.
    runner.answer(R"([{"id":"x-coredata://A/ICNote/p1","name":"Shop","folder":"Notes",)"
                  R"("modified":"2025-03-01T14:05:09.250Z","body":"Shop\nflour"},)"
                  R"({"id":"x-coredata://A/ICNote/p2","name":"Empty","folder":"","modified":null}])"
                  "\n");
    const auto found = NotesBridge::notes(runner, kSince, 500, 20000);
    ASSERT_EQ(found.size(), 2u);
    // The date stays the text the script sent, milliseconds included. The nullopt stands for a
    // field the answer has no key for.
    EXPECT_EQ(found[0], (NotesBridge::Note{"x-coredata://A/ICNote/p1", "Shop", "Notes",
                                           "2025-03-01T14:05:09.250Z", std::nullopt, "Shop\nflour"}));
    EXPECT_EQ(found[1].folder, "");
    EXPECT_EQ(found[1].modified, std::nullopt);
    const auto call = runner.calls().at(0);
    EXPECT_EQ(call.executable, "/usr/bin/osascript");
    // Three options, the script source at index 3, then three values from index 4 on. Because the
    // values are arguments of their own, the script text can stay the same for every request.
    ASSERT_EQ(call.arguments.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(call.arguments.begin(), call.arguments.begin() + 3),
              (std::vector<std::string>{"-l", "JavaScript", "-e"}));
    // The fake never runs the script, so these two checks compare its source text. Rewording
    // either statement breaks them even if the script still behaves the same.
    EXPECT_NE(call.arguments[3].find("modificationDate: { _greaterThan: since }"), std::string::npos);
    EXPECT_NE(call.arguments[3].find("if (folder === 'Recently Deleted') continue;"), std::string::npos);
    EXPECT_EQ(std::vector<std::string>(call.arguments.begin() + 4, call.arguments.end()),
              (std::vector<std::string>{"2025-03-01T14:05:09Z", "500", "20000"}))
        << "whole seconds, numbers as decimal text";
    EXPECT_EQ(call.timeout, 180);

    // The third argument picks the timeout: 500 still gets 180, while 501 gets 900.
    runner.answer("[]");
    (void)NotesBridge::notes(runner, kSince, 501, 20000);
    EXPECT_EQ(runner.calls().at(1).timeout, 900);

    runner.answer(R"([{"id":"x"}])");
    EXPECT_THROW((void)NotesBridge::notes(runner, kSince, 1, 1), json::DecodeError)
        << "a note without a name";
}

TEST(NotesBridge, ARefusedAutomationIsOnePermissionSentence) {
    const std::string n = KitBrand::current().name;
    const std::string sentence = n + " isn't allowed to read Apple Notes yet. Allow it in the " + n +
                                 " app: Settings, Permissions (Automation, Notes).";
    EXPECT_EQ(NotesBridge::permissionSentence(), sentence);
    // The first text has "Not authorised" and -1743; the second has neither, only NOT ALLOWED in
    // capitals. Recognition therefore can't rest on the number alone, nor on the case of the
    // letters.
    for (const std::string err : {"execution error: Not authorised to send Apple events to Notes. (-1743)",
                                  "Notes got an error: Application isn't running, NOT ALLOWED."}) {
        FakeCommandRunner runner;
        runner.answer(CommandOutcome::exited(1, "", err));
        EXPECT_EQ(messageOf([&] { (void)NotesBridge::notes(runner, kSince, 5, 5); }), sentence) << err;
    }
    FakeCommandRunner runner;
    // An error that isn't about permission is passed on in the script's own words, with the
    // trailing newline removed.
    runner.answer(CommandOutcome::exited(1, "", "execution error: Can't get note id \"x\". (-1728)\n"));
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::read(runner, "x-coredata://gone"); }),
              "execution error: Can't get note id \"x\". (-1728)");
    runner.answer(CommandOutcome::timedOut());
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::search(runner, "x", 5); }),
              "That took too long on the Mac.");
}

TEST(NotesBridge, WithoutTheScriptRunnerNothingIsRead) {
    FakeCommandRunner runner;
    runner.failToLaunch();
    // The same launch failure surfaces in two ways: notes lets the LaunchError out to its caller,
    // while requestAccess turns it into false.
    EXPECT_THROW((void)NotesBridge::notes(runner, kSince, 500, 20000), platform::LaunchError);
    runner.failToLaunch();
    EXPECT_FALSE(NotesBridge::requestAccess(runner));
    runner.answer("3\n");
    EXPECT_TRUE(NotesBridge::requestAccess(runner));
    // Asking for the number of notes is enough to address Notes, and the script takes no values,
    // so the list ends at index 3.
    EXPECT_EQ(runner.calls().back().arguments,
              (std::vector<std::string>{"-l", "JavaScript", "-e", "Application('Notes').notes.length"}));
    EXPECT_EQ(runner.calls().back().timeout, 60);
    // This stays undecided even straight after a granted request, so callers have to treat nullopt
    // as unknown and not as a refusal.
    EXPECT_EQ(NotesBridge::automationAllowed(), std::nullopt);
}

TEST(NotesBridge, SearchAndReadAsTextLines) {
    FakeCommandRunner runner;
    runner.answer("[]");
    EXPECT_EQ(NotesBridge::search(runner, "flour", 10), "No Apple Notes match \u201Cflour\u201D.");
    const auto call = runner.calls().at(0);
    EXPECT_EQ(call.timeout, 40);
    EXPECT_EQ(std::vector<std::string>(call.arguments.begin() + 4, call.arguments.end()),
              (std::vector<std::string>{"flour", "10"}));
    // The first hit has an empty folder, which leaves two spaces between the dots. In its snippet
    // the line feed turns into the return sign with a space on either side and the carriage return
    // into one space. The second hit lacks folder, date and snippet, so its second line is just
    // the indent of two spaces.
    runner.answer(
        R"([{"id":"x-coredata://1","name":"Shop","folder":"","modified":"2025-03-01T14:05:09.250Z",)"
        R"("snippet":"flour\nsugar\r"},{"id":"x-coredata://2","name":"Bare"}])");
    EXPECT_EQ(NotesBridge::search(runner, "flour", 10), "- [x-coredata://1] Shop \u00B7  \u00B7 2025-03-01\n "
                                                        " flour \u23CE sugar \n- [x-coredata://2] Bare\n  ");

    EXPECT_EQ(messageOf([&] { (void)NotesBridge::read(runner, "p1"); }),
              "That isn't an Apple Notes id; get one from notes search first.");
    EXPECT_EQ(runner.calls().size(), 2u) << "no process for a bad id";
    runner.answer(
        R"({"id":"x-coredata://1","name":"Shop","folder":"Notes","modified":"2025-03-01T14:05:09.250Z",)"
        R"("body":"flour"})");
    EXPECT_EQ(NotesBridge::read(runner, "x-coredata://1"), "Shop (Notes), edited 2025-03-01\n\nflour");
}

TEST(NotesBridge, CallRecordingsAndAttachments) {
    FakeCommandRunner runner;
    runner.answer(
        R"([{"id":"x-coredata://r1","name":"Call with Bo","created":"2025-03-01T14:05:09.250Z",)"
        R"("modified":"2025-03-01T14:06:00.000Z","body":"","attachments":[{"id":"a1","name":null}]}])");
    const auto recordings = NotesBridge::callRecordings(runner, kSince, 4000);
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].attachments, (std::vector<CallRecordingNote::Attachment>{{"a1", std::nullopt}}));
    const auto call = runner.calls().at(0);
    // The folder names travel as one JSON list in a single argument, so their number doesn't shift
    // the positions of the other values.
    EXPECT_EQ(std::vector<std::string>(call.arguments.begin() + 4, call.arguments.end()),
              (std::vector<std::string>{"2025-03-01T14:05:09Z", "4000", R"(["Call Recordings"])"}));
    EXPECT_EQ(call.timeout, 120);

    test::TempFolder folder;
    const auto target = folder.path / "a1.m4a";
    EXPECT_EQ(messageOf([&] { (void)NotesBridge::saveAttachment(runner, "r1", "a1", target); }),
              "That isn't an Apple Notes id.");
    runner.answer("\"missing\"");
    EXPECT_FALSE(NotesBridge::saveAttachment(runner, "x-coredata://r1", "zz", target));
    runner.answer("\"saved\"");
    // The script's word isn't enough: "saved" counts only if the file is at the target afterwards.
    EXPECT_FALSE(NotesBridge::saveAttachment(runner, "x-coredata://r1", "a1", target)) << "no file came";
    // The fake runner writes no files, so the test supplies one. The temporary stream closes at
    // the end of this statement, before the bridge looks for the file.
    std::ofstream(target) << "m4a";
    runner.answer("\"saved\"");
    EXPECT_TRUE(NotesBridge::saveAttachment(runner, "x-coredata://r1", "a1", target));
    EXPECT_EQ(runner.calls().back().arguments.back(), target.string());
}

} // namespace
} // namespace tandro::device
