#include "platform/contacts/contacts_source.hpp"
#include "platform/contacts/eds_fields.hpp"
#include "tests/platform/contacts/eds_book.hpp"

#include "base/async/serial_queue.hpp"
#include "base/async/spawn.hpp"

#include <libebook/libebook.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace tandro::platform {
namespace {

/// Runs a task of the real backend on its own executor and waits for it,
/// bounded, for real.
template <class T> std::optional<T> waitFor(rt::Task<T> task) {
    auto done = std::make_shared<std::promise<T>>();
    auto future = done->get_future();
    rt::spawn(rt::pool(), [](rt::Task<T> task, std::shared_ptr<std::promise<T>> done) -> rt::Task<void> {
        done->set_value(co_await std::move(task));
    }(std::move(task), done));
    if (future.wait_for(std::chrono::seconds(40)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

// The backend against a real Evolution Data Server on the test's session bus.
using EdsContactsTest = test::EdsBookTest;
using test::Reachable;

TEST_F(EdsContactsTest, ReadsEveryCardOfAnEnabledBookOnce) {
    ASSERT_TRUE(add("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann "
                    "Lee\r\nEMAIL:ann@example.com\r\nTEL:+1 416 555 0101\r\n"
                    "END:VCARD\r\n"));
    ASSERT_TRUE(add("BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Harbour "
                    "Caf\u00E9\r\nKIND:org\r\nEND:VCARD\r\n"));
    auto facts = std::make_shared<Reachable>();
    const auto source = makeEdsContacts(std::make_shared<rt::SerialQueue>("tandro.offmain.contacts"), facts);
    EXPECT_EQ(waitFor(source->access()), ContactsAccess::allowed);
    EXPECT_EQ(facts->asked, "org.gnome.evolution.dataserver.AddressBook10");

    const auto read = waitFor(source->all());
    ASSERT_TRUE(read && *read);
    const std::string prefix = std::string(e_source_get_uid(book)) + "/";
    std::vector<PickedContact> ours;
    for (const auto& c : **read)
        if (c.id.rfind(prefix, 0) == 0)
            ours.push_back(c);
    ASSERT_EQ(ours.size(), 2u);
    std::sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(ours[0].name, "Ann Lee");
    EXPECT_EQ(ours[0].emails, std::vector<std::string>{"ann@example.com"});
    EXPECT_EQ(ours[0].phones, std::vector<std::string>{"+1 416 555 0101"});
    EXPECT_FALSE(ours[0].isBusiness);
    EXPECT_EQ(ours[1].name, "Harbour Caf\u00E9");
    EXPECT_TRUE(ours[1].isBusiness);
}

// A person with many address books gets every one of them: the books are read at once under one deadline,
// not one after another each with its own.
TEST_F(EdsContactsTest, EveryBookIsReadUnderOneDeadline) {
    std::map<std::string, std::string> names; // book id -> the one card's name
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Book Card " + std::to_string(i);
        ESource* source = another(("tandro test book " + std::to_string(i)).c_str());
        ASSERT_TRUE(source);
        ASSERT_TRUE(add(("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nEND:VCARD\r\n").c_str(), source));
        names[e_source_get_uid(source)] = name;
    }
    EBookQuery* everyone = e_book_query_any_field_contains("");
    gchar* query = e_book_query_to_string(everyone);
    e_book_query_unref(everyone);
    std::map<std::string, std::string> seen;
    const auto read = eds::readBooks(query, [&](EContact* card, const char* id) {
        if (names.count(id))
            seen[id] = static_cast<const char*>(e_contact_get_const(card, E_CONTACT_FULL_NAME));
        return true;
    });
    EXPECT_TRUE(read.read);
    EXPECT_EQ(seen, names);

    // A deadline already passed leaves every book out, and says so.
    int cards = 0;
    const auto late = eds::readBooks(
        query,
        [&](EContact*, const char*) {
            ++cards;
            return true;
        },
        std::chrono::milliseconds(0));
    g_free(query);
    EXPECT_FALSE(late.read);
    EXPECT_TRUE(late.failed);
    EXPECT_EQ(cards, 0);
}

} // namespace
} // namespace tandro::platform
