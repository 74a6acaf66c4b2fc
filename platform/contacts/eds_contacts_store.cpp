#include "platform/contacts/contacts_store.hpp"
#include "platform/contacts/eds_fields.hpp"
#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"

#include <libebook/libebook.h>

namespace tandro::platform {

namespace {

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

    std::vector<ContactCard> matchingName(const std::string& text) override {
        EBookQuery* fields[] = {
            e_book_query_field_test(E_CONTACT_FULL_NAME, E_BOOK_QUERY_CONTAINS, text.c_str()),
            e_book_query_field_test(E_CONTACT_GIVEN_NAME, E_BOOK_QUERY_CONTAINS, text.c_str()),
            e_book_query_field_test(E_CONTACT_FAMILY_NAME, E_BOOK_QUERY_CONTAINS, text.c_str()),
        };
        const std::string query = queryText(e_book_query_or(3, fields, TRUE));
        std::vector<ContactCard> out;
        const auto read = eds::readBooks(query, [&](EContact* card, const char* book) {
            if (auto found = cardFrom(card, book))
                out.push_back(std::move(*found));
            return true;
        });
        if (read.failed && !read.read)
            throw ContactsReadError("the address books could not be read");
        return out;
    }

    void enumerate(const std::function<bool(const ContactCard&)>& visit) override {
        const std::string query = queryText(e_book_query_any_field_contains(""));
        const auto read = eds::readBooks(query, [&](EContact* card, const char* book) {
            const auto found = cardFrom(card, book);
            return !found || visit(*found);
        });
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
