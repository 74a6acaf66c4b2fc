#include "platform/contacts/contacts_source.hpp"
#include "platform/permissions/desktop_facts.hpp"

#include "base/async/serial_queue.hpp"
#include "base/async/spawn.hpp"

#include <libebook/libebook.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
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

// The backend against a real Evolution Data Server on the test's session bus
// (scripts/test gives every run a private one with a fresh home): a book of its
// own is made, filled, read through the backend, and removed again, so no
// address book of the person's is touched.
struct EdsContactsTest : ::testing::Test {
    ESourceRegistry* registry = nullptr;
    ESource* book = nullptr;

    void SetUp() override {
        GError* error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) {
            const std::string why = error ? error->message : "unknown";
            g_clear_error(&error);
            GTEST_SKIP() << "no Evolution Data Server registry on this session bus: " << why;
        }
        book = e_source_new(nullptr, nullptr, &error);
        e_source_set_display_name(book, "tandro test book");
        auto* extension =
            static_cast<ESourceAddressBook*>(e_source_get_extension(book, E_SOURCE_EXTENSION_ADDRESS_BOOK));
        e_source_backend_set_backend_name(E_SOURCE_BACKEND(extension), "local");
        if (!e_source_registry_commit_source_sync(registry, book, nullptr, &error)) {
            const std::string why = error ? error->message : "unknown";
            g_clear_error(&error);
            GTEST_SKIP() << "the registry would not make a test address book: " << why;
        }
    }
    void TearDown() override {
        if (book) {
            e_source_remove_sync(book, nullptr, nullptr);
            g_object_unref(book);
        }
        if (registry)
            g_object_unref(registry);
    }

    bool add(const char* vcard) {
        GError* error = nullptr;
        EClient* client = e_book_client_connect_sync(book, 10, nullptr, &error);
        if (!client) {
            g_clear_error(&error);
            return false;
        }
        EContact* card = e_contact_new_from_vcard(vcard);
        const bool added = e_book_client_add_contact_sync(
            E_BOOK_CLIENT(client), card, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        g_clear_error(&error);
        g_object_unref(card);
        g_object_unref(client);
        return added;
    }
};

struct Reachable final : DesktopFacts {
    bool busNameOwned(const std::string&) override { return true; }
    bool busNameReachable(const std::string& name) override {
        asked = name;
        return true;
    }
    bool soundSource() override { return false; }
    bool readable(const std::filesystem::path&) override { return false; }
    bool accessibilityBus() override { return false; }
    bool x11Session() override { return false; }
    std::string asked;
};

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

} // namespace
} // namespace tandro::platform
