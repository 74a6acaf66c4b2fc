#include "platform/contacts/eds_fields.hpp"

#include "base/text/trim.hpp"

#include <libebook/libebook.h>

#include "platform/contacts/eds_library.hpp" // last: it redirects the EDS functions above

namespace tandro::platform::eds {

std::string utf8(const char* text) {
    if (!text)
        return {};
    if (g_utf8_validate(text, -1, nullptr))
        return text;
    // An old card's 8-bit text (a quoted-printable "Caf=E9" of vCard 2.1) is read as Latin-1: every byte is
    // the character of that number.
    std::string out;
    for (const char* at = text; *at; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x80) {
            out.push_back(*at);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::string trimmed(const char* text) {
    return text::trimSpacesAndTabs(utf8(text));
}

std::vector<std::string> texts(_EContact* card, int field) {
    std::vector<std::string> out;
    auto* list = static_cast<GList*>(e_contact_get(card, static_cast<EContactField>(field)));
    for (GList* at = list; at; at = at->next)
        out.push_back(utf8(static_cast<const char*>(at->data)));
    g_list_free_full(list, g_free);
    return out;
}

namespace {

/// How long one book may take to come up before it is left out.
constexpr guint32 connectSeconds = 5;

} // namespace

BooksRead readBooks(const std::string& query,
                    const std::function<bool(_EContact*, const char* book)>& visit) {
    BooksRead out;
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        g_clear_error(&error);
        out.failed = true;
        return out;
    }
    bool going = true;
    GList* books = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
    for (GList* at = books; at && going; at = at->next) {
        ESource* source = E_SOURCE(at->data);
        EClient* client = e_book_client_connect_sync(source, connectSeconds, nullptr, &error);
        if (!client) {
            g_clear_error(&error);
            out.failed = true;
            continue;
        }
        GSList* cards = nullptr;
        if (e_book_client_get_contacts_sync(E_BOOK_CLIENT(client), query.c_str(), &cards, nullptr, &error)) {
            out.read = true;
            const char* book = e_source_get_uid(source);
            for (GSList* card = cards; card && going; card = card->next)
                going = visit(E_CONTACT(card->data), book ? book : "");
            g_slist_free_full(cards, g_object_unref);
        } else {
            g_clear_error(&error);
            out.failed = true;
        }
        g_object_unref(client);
    }
    g_list_free_full(books, g_object_unref);
    g_object_unref(registry);
    return out;
}

void eachVCard(const std::vector<std::string>& vcards, const std::function<void(_EContact*)>& visit) {
    for (const auto& text : vcards) {
        if (text.find("BEGIN:VCARD") == std::string::npos)
            continue;
        EContact* card = e_contact_new_from_vcard(text.c_str());
        if (!card)
            continue;
        visit(card);
        g_object_unref(card);
    }
}

} // namespace tandro::platform::eds
