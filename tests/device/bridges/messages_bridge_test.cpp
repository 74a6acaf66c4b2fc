/*
 * Covers sending a message to one person and replying in the owner's own chat, both through a
 * scripted command runner and a fixture database. A send passes its checks, is noted in a ledger
 * under its id, is handed to the script, and then counts as sent once a matching row appears in
 * the database. The ledger lives in the settings and is what stops the same id from going out
 * twice. Waiting for the row is measured on the test world's clock.
 */
#include "device/bridges/messages_bridge.hpp"

#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/bridges/self_reply.hpp"
#include "device/device_data_error.hpp"
#include "platform/process/fake_command_runner.hpp"
#include "tests/device/bridges/bridge_support.hpp"
#include "tests/device/messages/messages_fixture.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::CommandOutcome;
using platform::FakeCommandRunner;

using test::messageOf;

/// The fixture database, where the fake script runner's "send" adds the sent row as Messages would.
struct MessagesSending : ::testing::Test {
    // The order of these members matters: the database is made inside the folder, and the store is
    // opened on the resulting path.
    rt::test::World world;
    test::TempFolder folder;
    std::string path = test::fixtureDatabase(folder);
    MessagesStore store{path};
    FakeCommandRunner runner;
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    const KitBrand& brand = KitBrand::current();

    // Sending starts out switched on, so a test about the refusal has to switch it off itself.
    MessagesSending() { defaults->setBool(MessagesBridge::allowKey, true); }

    /// Each send becomes a row in `chat` from `handle` with the given text and error.
    void deliver(int handle, int chat, std::string storedText = {}, int error = 0) {
        // The callback runs after deliver has returned, so it copies the arguments and reaches the
        // database path through this.
        runner.respond = [=, this](const FakeCommandRunner::Call& call) -> FakeCommandRunner::Answer {
            // Argument 2 is the message text, after "-e" and the script. A stored text can be
            // given instead, to imitate a database that holds it slightly differently.
            const std::string text = storedText.empty() ? call.arguments.at(2) : storedText;
            // The text is placed between single quotes in the SQL, so it must not contain one
            // itself. The message is inserted first because the join row then finds it as the
            // highest ROWID.
            test::makeDatabase(path, "INSERT INTO message VALUES ((SELECT max(ROWID) + 1 FROM message), '" +
                                         text + "', NULL, 800000000, 1, " + std::to_string(handle) +
                                         ", 0, 'iMessage', " + std::to_string(error) +
                                         ", NULL); INSERT INTO chat_message_join VALUES (" +
                                         std::to_string(chat) + ", (SELECT max(ROWID) FROM message));");
            // The script reports success even when the row carries an error, so a failed delivery
            // shows up in the database alone.
            return CommandOutcome::exited(0);
        };
    }
    std::string send(const std::string& to, const std::string& text, const std::string& id) {
        return MessagesBridge::send(runner, *defaults, to, text, id, store, path);
    }
};

TEST(MessagesBridge, OneCheckedPersonToSendTo) {
    const std::string n = KitBrand::current().name;
    // The number cases sit on both sides of the limits: 8 and 15 digits after the plus pass, 7 and
    // 16 are refused. A missing plus, a one-letter domain ending and anything that looks like a
    // group are refused too.
    const std::vector<std::pair<std::string, std::string>> cases{
        {" Bo@Example.COM\n", "bo@example.com"},
        {"+12345678", "+12345678"},
        {"+123456789012345", "+123456789012345"},
        {"+1234567", "\u201C+1234567\u201D isn't a full phone number (like +12045550142)."},
        {"+1234567890123456", "\u201C+1234567890123456\u201D isn't a full phone number (like +12045550142)."},
        {"12045550142", "\u201C12045550142\u201D isn't a full phone number (like +12045550142)."},
        {"bo@example.c", "\u201Cbo@example.c\u201D isn't an address Messages can use."},
        {"ChAt123456", n + " only sends to one person at a time, never a group."},
        {"+15550001111; +15550002222", n + " only sends to one person at a time, never a group."},
        {"+14155550100", "That's " + KitBrand::current().owner + "'s own number or address; " + n +
                             " doesn't send approvals there."},
    };
    for (const auto& [to, expected] : cases) {
        // Holds either the cleaned handle or the refusal, so both kinds of case share one
        // comparison.
        std::string got;
        try {
            // The owner's number is given without a country code and still matches +14155550100.
            // The entry that is not a handle is skipped without disturbing the check.
            got = MessagesBridge::handle(to, {"(415) 555-0100", "not a handle"});
        } catch (const DeviceDataError& error) {
            got = error.message;
        }
        EXPECT_EQ(got, expected) << to;
    }
}

TEST_F(MessagesSending, RefusalsComeBeforeAnythingIsHandedOver) {
    // Each refusal below is reached by fixing the previous problem and leaving the next one in
    // place.
    defaults->setBool(MessagesBridge::allowKey, false);
    EXPECT_EQ(messageOf([&] { send("+15550001111", "hi", "s-1"); }),
              brand.Owner() + " hasn't turned on sending messages " + brand.ownerPronouns.subject +
                  " approves on this Mac. " + brand.ownerPronouns.Subject() + " can turn it on in the " +
                  brand.name + " Mac app: Settings, Permissions, \u201CSend messages you approve\u201D.");
    defaults->setBool(MessagesBridge::allowKey, true);
    EXPECT_EQ(messageOf([&] {
                  // Called directly, not through the helper, in order to pass a database path that
                  // cannot be read. A send that could not be confirmed afterwards is refused
                  // beforehand.
                  MessagesBridge::send(runner, *defaults, "+15550001111", "hi", "s-1", store, "/no/db");
              }),
              brand.name +
                  " needs Full Disk Access to check a message went out, so it won't send one. Allow it in "
                  "the " +
                  brand.name + " Mac app: Settings, Permissions.");
    EXPECT_EQ(messageOf([&] { send("+15550001111", " \n ", "s-1"); }), "The message is empty or too long.");
    EXPECT_EQ(messageOf([&] { send("+15550001111", std::string(2001, 'x'), "s-1"); }),
              "The message is empty or too long.");
    EXPECT_EQ(messageOf([&] { send("+15550001111", "hi", ""); }),
              "The send has no id, so it can't be checked as sent once.");
    // From here on the recipient is one of the owner's own handles.
    defaults->setString("selfHandles", "+15550001111");
    EXPECT_NE(messageOf([&] { send("+15550001111", "hi", "s-1"); }).find("own number"), std::string::npos);
    EXPECT_TRUE(runner.calls().empty());
    // The refused attempts used the id "s-1" but left no entry, so the id is still free once the
    // problem is solved.
    EXPECT_EQ(MessagesBridge::loadLedger(*defaults), MessagesBridge::Ledger{});
}

TEST_F(MessagesSending, SentOnceConfirmedThenADuplicate) {
    // The stored text has different spaces around it than the text being sent. Both are trimmed
    // before they are compared, or the row would not be recognised.
    deliver(2, 2, "  Running late, there at 5  ");
    EXPECT_EQ(send("+15550001111", "\n Running late, there at 5 ", "s-1"),
              R"({"status":"sent","handle":"+15550001111","service":"iMessage","rowId":9})");
    const auto call = runner.calls().at(0);
    EXPECT_EQ(call.executable, "/usr/bin/osascript");
    // Text and handle are separate arguments and not part of the script, so quotes in a message
    // need no escaping.
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"-e", MessagesBridge::sendScript(),
                                                        "Running late, there at 5", "+15550001111"}));
    EXPECT_EQ(call.timeout, 15);
    // A confirmed send is recorded with the ROWID of its row: 9, one above the highest in the
    // fixture.
    EXPECT_EQ(MessagesBridge::loadLedger(*defaults).entries.at("s-1"), 9);

    // The id alone decides: the text is different, yet the answer is "duplicate" with the row
    // already recorded.
    EXPECT_EQ(send("+15550001111", "anything", "s-1"),
              R"({"status":"duplicate","handle":"+15550001111","service":"iMessage","rowId":9})");
    EXPECT_EQ(runner.calls().size(), 1u) << "nothing is sent twice";
}

TEST_F(MessagesSending, UnconfirmedOrUndeliveredSendsStayHandedOver) {
    // The script succeeds but adds no row, so the send waits out its full time.
    runner.answer(CommandOutcome::exited(0));
    const auto start = world.now();
    EXPECT_EQ(
        messageOf([&] { send("+15550001111", "never seen", "s-2"); }),
        "Messages took the message but it didn't show up as sent within 12 seconds, so it isn't reported as "
        "sent. Check Messages before sending it again.");
    EXPECT_EQ(world.now() - start, rt::secs(12));
    // -1 marks a message that was handed over but not confirmed. Because the entry stays, the
    // second attempt with "s-2" is refused and the person is told to look in Messages.
    EXPECT_EQ(MessagesBridge::loadLedger(*defaults).entries.at("s-2"), -1);
    EXPECT_EQ(messageOf([&] { send("+15550001111", "never seen", "s-2"); }),
              "This message was already handed to Messages once and wasn't confirmed, so it isn't sent "
              "again. Check "
              "Messages.");

    // The row appears with error 22, so the send fails with that number and does not wait for a
    // confirmation.
    deliver(2, 2, {}, 22);
    EXPECT_EQ(messageOf([&] { send("+15550001111", "bounced", "s-3"); }),
              "Messages couldn't deliver it (error 22). It wasn't sent.");
    // Removes the callback from deliver, so the slow send below adds no row.
    runner.respond = nullptr;
    runner.answer(CommandOutcome::timedOut());
    EXPECT_EQ(messageOf([&] { send("+15550001111", "slow", "s-4"); }), "That took too long on the Mac.");
    // After a timeout it is unknown whether the message went out, so the entry stays at -1 and
    // blocks a repeat.
    EXPECT_EQ(MessagesBridge::loadLedger(*defaults).entries.at("s-4"), -1);
}

TEST(MessagesBridgeLedger, KeepsTheNewest500AndReadsNonsenseAsEmpty) {
    MessagesBridge::Ledger ledger;
    EXPECT_TRUE(ledger.begin("a", 500));
    // A known id is refused, which is how a caller learns that it has been used.
    EXPECT_FALSE(ledger.begin("a", 500));
    // Together with "a" this makes 501 ids for a limit of 500, so the oldest one, "a", is pushed
    // out.
    for (int i = 0; i < 500; ++i)
        ledger.begin("id-" + std::to_string(i), 500);
    EXPECT_EQ(ledger.entries.size(), 500u);
    EXPECT_FALSE(ledger.entries.contains("a"));
    // Finishing an id that is gone must do nothing; adding it would take the ledger past its
    // limit.
    ledger.finish("a", 4);
    EXPECT_FALSE(ledger.entries.contains("a")) << "an evicted id is not added back";
    auto defaults = SettingsStore::inMemory();
    // Unreadable settings give an empty ledger and no exception.
    defaults->setString(MessagesBridge::ledgerKey, "{not json");
    EXPECT_EQ(MessagesBridge::loadLedger(*defaults), MessagesBridge::Ledger{});
    MessagesBridge::saveLedger(ledger, *defaults);
    EXPECT_EQ(MessagesBridge::loadLedger(*defaults), ledger);
}

// Replies in the self chat.

TEST(SelfReply, OneSignedLineOfAtMost160Characters) {
    const std::string p = SelfReply::prefix();
    EXPECT_EQ(p, KitBrand::current().name + ": ");
    EXPECT_EQ(SelfReply::format("Done.\nSee you"), p + "Done. See you");
    // A text that already carries the signature is not signed twice.
    EXPECT_EQ(SelfReply::format(p + "Done."), p + "Done.");
    EXPECT_EQ(SelfReply::format(" \n "), p);
    // The signature counts towards the 160 characters, so the text gets what is left.
    const std::size_t budget = 160 - text::graphemeCount(p);
    EXPECT_EQ(SelfReply::format(std::string(budget, 'x')), p + std::string(budget, 'x'));
    // Two characters too long. If the signature took 10, the budget would be 150 and this text
    // 152: 148 letters, two spaces and "yz". The cut drops the trailing space before adding the
    // ellipsis, which gives 149 characters, or 159 with the signature.
    const auto cut = SelfReply::format(std::string(budget - 2, 'x') + "  yz");
    EXPECT_EQ(cut, p + std::string(budget - 2, 'x') + "\u2026");
    EXPECT_LE(text::graphemeCount(cut), 160u);
}

TEST(SelfReply, ThePhoneNumberFirst) {
    auto defaults = SettingsStore::inMemory();
    EXPECT_EQ(SelfReply::confirmedHandle(*defaults), std::nullopt);
    // The number is listed second but is preferred to the address. With addresses alone, as below,
    // the first one is used.
    defaults->setString("selfHandles", "ada@example.com, +442079460958");
    EXPECT_EQ(SelfReply::confirmedHandle(*defaults), "+442079460958");
    defaults->setString("selfHandles", "ada@example.com, bo@example.com");
    EXPECT_EQ(SelfReply::confirmedHandle(*defaults), "ada@example.com");
    // Case is ignored when an address is compared with the owner's handles.
    EXPECT_TRUE(SelfReply::isOwnHandle("ADA@example.com", *defaults));
    EXPECT_FALSE(SelfReply::isOwnHandle("nope", *defaults));
}

TEST_F(MessagesSending, AReplyShowsUpInTheSelfChat) {
    // No own handle has been set yet, so the reply is refused before it has anywhere to go.
    EXPECT_NE(messageOf([&] { SelfReply::send(runner, *defaults, "Done", store); }).find("hasn't confirmed"),
              std::string::npos);
    defaults->setString("selfHandles", "ada@example.com, +44 20 7946 0958");
    // Puts the sent row in chat 1, the conversation in which the reply is looked for.
    deliver(1, 1);
    EXPECT_EQ(SelfReply::send(runner, *defaults, "Booked\nfor 5", store),
              "Replied in " + brand.owner + "'s notes to self: \u201C" + SelfReply::prefix() +
                  "Booked for 5\u201D");
    // The spaces in the stored number are gone by the time it reaches the script as its last
    // argument.
    EXPECT_EQ(runner.calls().at(0).arguments.back(), "+442079460958");
    EXPECT_EQ(runner.calls().at(0).timeout, 30);

    // From here no row is added, so the reply waits 10 s for one and then reports that it may not
    // have been sent.
    runner.respond = nullptr;
    runner.answer(CommandOutcome::exited(0));
    const auto start = world.now();
    EXPECT_EQ(
        messageOf([&] { SelfReply::send(runner, *defaults, "lost", store); }),
        "The reply was handed to Messages but didn't show up in the notes-to-self thread, so it may not have "
        "sent.");
    EXPECT_EQ(world.now() - start, rt::secs(10));
    runner.failToLaunch();
    // A script runner that cannot be launched gives false here, not an exception.
    EXPECT_FALSE(SelfReply::requestAccess(runner)) << "no script runner on this computer";
}

} // namespace
} // namespace tandro::device
