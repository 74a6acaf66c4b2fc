/*
 * Gives lookups blocking access to the Evolution address books. enumerate is the one path to the
 * cards: it has eds::readBooks fetch them, converts each with cardFrom and hands it to the
 * visitor. matchingName is a filter on top of it, so it fails in the same way.
 */
#include "platform/contacts/contacts_store.hpp"
#include "platform/contacts/eds_fields.hpp"
#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"

#include <libebook/libebook.h>

#include "platform/contacts/eds_library.hpp" // last: it redirects the EDS functions above

namespace tandro::platform {

namespace {

// Takes over the caller's reference to the query and releases it, so the query must not be used
// afterwards. A null text becomes an empty string.
std::string queryText(EBookQuery* query) {
    gchar* text = e_book_query_to_string(query);
    std::string out = text ? text : "";
    g_free(text);
    e_book_query_unref(query);
    return out;
}

class EdsContactsStore final : public ContactsStore {
public:
    explicit EdsContactsStore(std::shared_ptr<DesktopFacts> facts) : facts_(std::move(facts)) {}

    bool authorized() override { return facts_->busNameReachable(PermissionBus::addressBook); }

    // Read whole and matched here, with the fake's rule: not every backend answers a name test on the
    // given and family names.
    std::vector<ContactCard> matchingName(const std::string& text) override {
        std::vector<ContactCard> out;
        enumerate([&](const ContactCard& card) {
            if (nameContains(card, text))
                out.push_back(card);
            // Going on after a match is what collects the matches of every book.
            return true;
        });
        return out;
    }

    void enumerate(const std::function<bool(const ContactCard&)>& visit) override {
        const std::string query = queryText(e_book_query_any_field_contains(""));
        // readBooks loads the books before it visits the first card, so a visitor that stops early
        // saves the conversion of the remaining cards but not the loading.
        const auto read = eds::readBooks(query, [&](EContact* card, const char* book) {
            const auto found = cardFrom(card, book);
            // A card without an id is passed over and the reading goes on; only the visitor's own
            // false ends it.
            return !found || visit(*found);
        });
        // Thrown only when no book answered, so the visitor has not seen a card by then. If some
        // books failed and others answered, the caller gets the cards that were read and no error.
        if (read.failed && !read.read)
            throw ContactsReadError("the address books could not be read");
    }

private:
    std::shared_ptr<DesktopFacts> facts_;
};

} // namespace

std::shared_ptr<ContactsStore> makeEdsContactsStore(std::shared_ptr<DesktopFacts> facts) {
    return std::make_shared<EdsContactsStore>(std::move(facts));
}

} // namespace tandro::platform
