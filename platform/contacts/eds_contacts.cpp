#include "platform/contacts/contacts_source.hpp"
#include "platform/contacts/eds_contact.hpp"
#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"

#include "base/async/serial_queue.hpp"

#include <libebook/libebook.h>

namespace tandro::platform {

namespace {

/// How long one book may take to come up before it is left out.
constexpr guint32 connectSeconds = 5;

/// Every enabled address book, read once; none when no book could be read
/// although there was one to read.
std::optional<std::vector<PickedContact>> readEveryBook() {
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        g_clear_error(&error);
        return std::nullopt;
    }
    EBookQuery* everyone = e_book_query_any_field_contains("");
    gchar* sexp = e_book_query_to_string(everyone);
    e_book_query_unref(everyone);

    std::vector<PickedContact> out;
    bool read = false, failed = false;
    GList* books = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
    for (GList* at = books; at; at = at->next) {
        ESource* source = E_SOURCE(at->data);
        EClient* client = e_book_client_connect_sync(source, connectSeconds, nullptr, &error);
        if (!client) {
            g_clear_error(&error);
            failed = true;
            continue;
        }
        GSList* cards = nullptr;
        if (e_book_client_get_contacts_sync(E_BOOK_CLIENT(client), sexp, &cards, nullptr, &error)) {
            read = true;
            const char* book = e_source_get_uid(source);
            for (GSList* card = cards; card; card = card->next)
                if (auto picked = pickedFrom(E_CONTACT(card->data), book ? book : ""))
                    out.push_back(std::move(*picked));
            g_slist_free_full(cards, g_object_unref);
        } else {
            g_clear_error(&error);
            failed = true;
        }
        g_object_unref(client);
    }
    g_list_free_full(books, g_object_unref);
    g_free(sexp);
    g_object_unref(registry);
    if (failed && !read)
        return std::nullopt;
    return out;
}

class EdsContacts final : public ContactsSource {
public:
    EdsContacts(std::shared_ptr<rt::SerialQueue> queue, std::shared_ptr<DesktopFacts> facts)
        : queue_(std::move(queue)), facts_(std::move(facts)) {}

    rt::Task<ContactsAccess> access() override { return readAccess(queue_, facts_); }
    // Nothing on this desktop asks the person about one program's access to the
    // address book.
    rt::Task<ContactsAccess> requestAccess() override { return readAccess(queue_, facts_); }

    rt::Task<std::optional<std::vector<PickedContact>>> all() override { return readAll(queue_); }

private:
    static rt::Task<ContactsAccess> readAccess(std::shared_ptr<rt::SerialQueue> queue,
                                               std::shared_ptr<DesktopFacts> facts) {
        auto asking =
            queue->run(rt::secs(5), [facts] { return facts->busNameReachable(PermissionBus::addressBook); });
        const std::optional<bool> reachable = co_await std::move(asking);
        if (!reachable)
            co_return ContactsAccess::notAsked;
        co_return *reachable ? ContactsAccess::allowed : ContactsAccess::denied;
    }

    static rt::Task<std::optional<std::vector<PickedContact>>>
    readAll(std::shared_ptr<rt::SerialQueue> queue) {
        auto reading = queue->run(rt::secs(20), [] { return readEveryBook(); });
        auto read = co_await std::move(reading);
        if (!read)
            co_return std::nullopt;
        co_return std::move(*read);
    }

    std::shared_ptr<rt::SerialQueue> queue_;
    std::shared_ptr<DesktopFacts> facts_;
};

} // namespace

std::shared_ptr<ContactsSource> makeEdsContacts(std::shared_ptr<rt::SerialQueue> queue,
                                                std::shared_ptr<DesktopFacts> facts) {
    return std::make_shared<EdsContacts>(std::move(queue), std::move(facts));
}

} // namespace tandro::platform
