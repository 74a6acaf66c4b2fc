/*
 * Offers the Evolution address books to an import as asynchronous calls over blocking ones. Each
 * operation puts its blocking work on the shared queue with a time limit and turns the outcome
 * into an access value or a list of contacts. The cards come from eds::readBooks and are converted
 * one by one with pickedFrom.
 */
#include "platform/contacts/contacts_source.hpp"
#include "platform/contacts/eds_contact.hpp"
#include "platform/contacts/eds_fields.hpp"
#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"

#include "base/async/serial_queue.hpp"

#include <libebook/libebook.h>

#include "platform/contacts/eds_library.hpp" // last: it redirects the EDS functions above

namespace tandro::platform {

namespace {

/// Every enabled address book, read once; none when no book could be read
/// although there was one to read.
std::optional<std::vector<PickedContact>> readEveryBook() {
    EBookQuery* everyone = e_book_query_any_field_contains("");
    gchar* sexp = e_book_query_to_string(everyone);
    e_book_query_unref(everyone);
    std::vector<PickedContact> out;
    // The callback runs during this call, so it may write to out by reference. It returns true
    // even for a card that pickedFrom rejects, since false would end the reading of all books.
    const auto read = eds::readBooks(sexp, [&](EContact* card, const char* book) {
        if (auto picked = pickedFrom(card, book))
            out.push_back(std::move(*picked));
        return true;
    });
    g_free(sexp);
    // One failed book does not spoil the rest: if one of two answers, its cards are returned. With
    // no enabled book nothing has failed, and the result is an empty list rather than none.
    if (read.failed && !read.read)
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
    // Static, with the pointers passed by value: the coroutine holds its own shares of the queue
    // and the facts, so it does not depend on this object living until the answer comes.
    static rt::Task<ContactsAccess> readAccess(std::shared_ptr<rt::SerialQueue> queue,
                                               std::shared_ptr<DesktopFacts> facts) {
        // The lambda takes its own share of facts because it runs on the queue, apart from the
        // coroutine that waits for it.
        auto asking =
            queue->run(rt::secs(5), [facts] { return facts->busNameReachable(PermissionBus::addressBook); });
        const std::optional<bool> reachable = co_await std::move(asking);
        // An empty optional means no answer within the limit, which is kept distinct from an
        // answer of false.
        if (!reachable)
            co_return ContactsAccess::notAsked;
        co_return *reachable ? ContactsAccess::allowed : ContactsAccess::denied;
    }

    static rt::Task<std::optional<std::vector<PickedContact>>>
    readAll(std::shared_ptr<rt::SerialQueue> queue) {
        auto reading = queue->run(rt::secs(20), [] { return readEveryBook(); });
        auto read = co_await std::move(reading);
        // Two layers of optional meet here: the outer one is empty when time ran out, the inner
        // one when no book could be read. Both reach the caller as none.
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
