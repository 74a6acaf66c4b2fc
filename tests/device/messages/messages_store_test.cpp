#include "device/messages/messages_store.hpp"

#include "core/kit_brand.hpp"
#include "device/device_data_error.hpp"
#include "tests/device/messages/messages_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sqlite3.h>

namespace tandro::device {
namespace {

using test::TempFolder;

WallTime reference(std::int64_t seconds) {
    return WallTime(std::chrono::seconds(MessagesQuery::referenceUnixSeconds + seconds));
}

struct MessagesStoreTest : ::testing::Test {
    TempFolder folder;
    std::string path = test::fixtureDatabase(folder);
    MessagesStore store{path};
};

TEST_F(MessagesStoreTest, NotesToSelfCleanedAndFromTheArchivedBody) {
    const MessagesQuery query({}, std::nullopt, std::nullopt, 0, {"+442079460958"}, 500, true, false);
    const auto rows = store.run(query);
    ASSERT_EQ(rows.size(), 2u)
        << "the attachment-only row and the empty one are skipped, the reaction left out";
    EXPECT_EQ(rows[0], (MessageRow{1, "Buy flour", reference(700000000), true, "+442079460958",
                                   "+442079460958", std::nullopt, false, false}));
    EXPECT_EQ(rows[1].text, "Call the baker back");
    EXPECT_EQ(rows[1].date, reference(700000060)) << "a date in nanoseconds";
}

TEST_F(MessagesStoreTest, RowsOfEveryKindOfChat) {
    MessagesQuery query;
    query.withAttachments = true;
    query.ascending = true;
    const auto rows = store.run(query);
    std::vector<std::int64_t> ids;
    for (const auto& row : rows)
        ids.push_back(row.rowID);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3, 4, 5, 7, 2}))
        << "by the stored date, seconds and nanoseconds alike";
    auto row = [&](std::int64_t id) {
        return *std::find_if(rows.begin(), rows.end(), [id](const MessageRow& r) { return r.rowID == id; });
    };
    EXPECT_TRUE(row(1).hasAttachments) << "message 1 has the receipt";
    EXPECT_EQ(row(3).text, "") << "kept for its attachment";
    EXPECT_TRUE(row(3).hasAttachments);
    EXPECT_EQ(row(4).chatName, std::nullopt) << "an empty chat name is none";
    EXPECT_FALSE(row(4).fromMe);
    EXPECT_TRUE(row(5).isGroup);
    EXPECT_EQ(row(5).chatName, "Family");
    EXPECT_EQ(row(7).chat, std::nullopt);
    EXPECT_EQ(row(7).chatName, std::nullopt);
    EXPECT_FALSE(row(7).isGroup);
    EXPECT_EQ(row(7).handle, "") << "an empty handle stays empty";

    query.withAttachments = false;
    EXPECT_EQ(store.run(query).size(), 5u) << "without the attachment column an empty text is skipped";
}

// Mended: the sender, the chat and an attachment's shown texts leave the reader as UTF-8 too, a bad byte as
// U+FFFD; an attachment's path stays the bytes of the file.
TEST_F(MessagesStoreTest, HandlesChatsAndAttachmentNamesLeaveAsUTF8) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "UPDATE handle SET id = CAST(X'2B3135E9' AS TEXT) WHERE ROWID = 2;"
                  "UPDATE chat SET chat_identifier = CAST(X'63E9' AS TEXT), display_name = "
                  "CAST(X'46616DE9' AS TEXT) WHERE ROWID = 3;"
                  "UPDATE attachment SET transfer_name = CAST(X'436166E92E6A7067' AS TEXT) WHERE ROWID = 1;"
                  "UPDATE attachment SET filename = CAST(X'2F746D702F52E92E706466' AS TEXT), transfer_name "
                  "= NULL WHERE ROWID = 3;",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    MessagesQuery query;
    query.ascending = true;
    const auto rows = store.run(query);
    const auto five =
        std::find_if(rows.begin(), rows.end(), [](const MessageRow& r) { return r.rowID == 5; });
    ASSERT_NE(five, rows.end());
    EXPECT_EQ(five->chat, "c\uFFFD");
    EXPECT_EQ(five->chatName, "Fam\uFFFD");
    const auto four =
        std::find_if(rows.begin(), rows.end(), [](const MessageRow& r) { return r.rowID == 4; });
    ASSERT_NE(four, rows.end());
    EXPECT_EQ(four->handle, "+15\uFFFD");
    const auto found = store.attachments({3, 1});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name(), "R\uFFFD.pdf");
    EXPECT_EQ(found[0].path, "/tmp/R\xE9.pdf");
    EXPECT_EQ(found[1].name(), "Caf\uFFFD.jpg");
}

TEST_F(MessagesStoreTest, SingleValues) {
    EXPECT_EQ(store.maxRowID(), 8);
    EXPECT_EQ(store.service(4), "SMS");
    EXPECT_EQ(store.service(99), std::nullopt);
    EXPECT_EQ(store.errorCode(3), 22);
    EXPECT_EQ(store.errorCode(1), 0);
    EXPECT_EQ(store.errorCode(99), 0);
    auto accounts = store.ownAccounts();
    std::sort(accounts.begin(), accounts.end());
    EXPECT_EQ(accounts,
              (std::vector<std::string>{"E:Ada@Example.com", "E:ada@example.com", "P:+442079460958"}));
    EXPECT_TRUE(MessagesStore::canRead(path));
}

TEST_F(MessagesStoreTest, AttachmentsOfSeveralMessagesInOneRead) {
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    ::setenv("HOME", "/home/ada", 1);
    const auto found = store.attachments({3, 1});
    ::setenv("HOME", saved.c_str(), 1);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].messageID, 1);
    EXPECT_EQ(found[0].name(), "Receipt March.pdf") << "an empty transfer name falls back to the path";
    EXPECT_FALSE(found[0].isImage());
    EXPECT_EQ(found[1],
              (MessageAttachment{1, 3, "/home/ada/Library/Messages/Attachments/ab/IMG_0001.HEIC",
                                 "IMG%200001.HEIC", "image/heic", "public.heic", 1048576, 5, false, false}));
    EXPECT_EQ(found[1].name(), "IMG 0001.HEIC");
    EXPECT_EQ(found[2].path, std::nullopt);
    EXPECT_EQ(found[2].name(), "attachment");
    EXPECT_EQ(found[2].totalBytes, 0);
    EXPECT_EQ(found[2].transferState, std::nullopt);
    EXPECT_TRUE(found[2].hidden);
    EXPECT_TRUE(found[2].isImage()) << "an image MIME type in capitals, whatever the type identifier";
}

TEST(MessagesStore, AnAttachmentsShownNameIsNeverEmpty) {
    struct Case {
        std::optional<std::string> path;
        std::optional<std::string> transferName;
        const char* name;
    };
    const Case cases[] = {
        {"/home/ada/Attachments/ab/", std::nullopt, "attachment"},
        {"/", "", "attachment"},
        {"/home/ada/Attachments/ab/", "Scan.pdf", "Scan.pdf"},
        {"IMG%201.HEIC", std::nullopt, "IMG 1.HEIC"},
    };
    for (const auto& c : cases) {
        MessageAttachment a;
        a.path = c.path;
        a.transferName = c.transferName;
        EXPECT_EQ(a.name(), c.name) << c.path.value_or("none");
    }
}

TEST(MessagesStore, AttachmentsOfNoMessagesOpenNothing) {
    EXPECT_TRUE(MessagesStore("/no/such/chat.db").attachments({}).empty());
}

TEST(MessagesStore, FailuresAreSentencesForThePerson) {
    const std::string n = KitBrand::current().name;
    try {
        (void)MessagesStore("/no/such/folder/chat.db").maxRowID();
        FAIL();
    } catch (const DeviceDataError& error) {
        EXPECT_EQ(error.message,
                  n + " can't open Messages on this Mac. Give the " + n +
                      " app Full Disk Access: System Settings, Privacy & Security, Full Disk Access.");
    }
    TempFolder folder;
    const auto file = folder.path / "other.db";
    test::makeDatabase(file, "CREATE TABLE message (ROWID INTEGER PRIMARY KEY);");
    try {
        (void)MessagesStore(file.string()).run(MessagesQuery{});
        FAIL();
    } catch (const DeviceDataError& error) {
        EXPECT_TRUE(error.message.starts_with("Messages couldn't be read: no such table: handle"))
            << error.message;
    }
    EXPECT_FALSE(MessagesStore::canRead(file.string())) << "an empty message table";
    EXPECT_FALSE(MessagesStore::canRead("/no/such/folder/chat.db"));
}

TEST(MessagesStore, TheStoreNeverWrites) {
    TempFolder folder;
    const auto path = test::fixtureDatabase(folder);
    const auto before = std::filesystem::last_write_time(path);
    MessagesStore store(path);
    (void)store.run(MessagesQuery{});
    (void)store.ownAccounts();
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST(MessageAttachment, TypeFromIdentifierThenMimeTypeThenExtension) {
    MessageAttachment a;
    a.uti = "public.jpeg";
    EXPECT_EQ(a.type()->mimeType, "image/jpeg");
    a.uti = "com.example.unknown";
    a.mimeType = "video/quicktime";
    EXPECT_EQ(a.type()->mimeType, "video/quicktime");
    EXPECT_FALSE(a.isImage());
    a.mimeType.reset();
    a.transferName = "Scan.PNG";
    EXPECT_TRUE(a.isImage());
    a.transferName = "notes.unknownext";
    EXPECT_EQ(a.type(), std::nullopt);
}

} // namespace
} // namespace tandro::device
