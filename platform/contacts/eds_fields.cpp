#include "platform/contacts/eds_fields.hpp"

#include "base/text/trim.hpp"
#include "base/text/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include <boost/url/pct_string_view.hpp>
#include <libebook/libebook.h>

#include "platform/contacts/eds_library.hpp" // last: it redirects the EDS functions above

namespace tandro::platform::eds {

namespace {

bool spaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

/// The pieces of `text` between the separator, outside double quotes.
std::vector<std::string_view> unquotedPieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '"')
            quoted = !quoted;
        if (i == text.size() || (text[i] == separator && !quoted)) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string_view withoutSpaces(std::string_view text) {
    while (!text.empty() && spaceOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && spaceOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

/// A line's parameters (between its name and the colon before its value, unfolded) without the spaces round
/// their names and items, their empty items and empty parameters.
std::string tidyParameters(std::string_view parameters) {
    std::string out;
    for (const std::string_view parameter : unquotedPieces(parameters, ';')) {
        const std::size_t equals = [&] {
            const auto pieces = unquotedPieces(parameter, '=');
            return pieces.size() > 1 ? pieces[0].size() : std::string_view::npos;
        }();
        std::string name;
        for (const char c : parameter.substr(0, equals))
            if (!spaceOrTab(c))
                name += c;
        if (equals == std::string_view::npos) {
            if (!name.empty())
                out += ";" + name;
            continue;
        }
        out += ";" + name + "=";
        bool first = true;
        for (const std::string_view item : unquotedPieces(parameter.substr(equals + 1), ',')) {
            const std::string_view kept = withoutSpaces(item);
            if (kept.empty())
                continue;
            out += (first ? "" : ",") + std::string(kept);
            first = false;
        }
    }
    return out;
}

/// Where the content line starting at `at` ends: past its line break, its folded lines (those starting with
/// a space or a tab) included.
std::size_t lineEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = text.find('\n', at); i != std::string_view::npos; i = text.find('\n', i + 1))
        if (i + 1 >= text.size() || !spaceOrTab(text[i + 1]))
            return i + 1;
    return text.size();
}

/// A card's text with its parameter lists tidied (see `tidyParameters`): after an empty item the library
/// reads on as if a parameter's name came, where a space makes it read the rest of the card into the line
/// ("TEL;TYPE=,cell :+1 555 0100" became a number holding the next line, and the card lost it). Values are
/// left as they are, the lines of a quoted-printable value too.
std::string withTidyParameters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool quotedPrintable = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = lineEnd(text, at);
        const std::string_view line = text.substr(at, end - at);
        at = end;
        std::string_view content = line;
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
            content.remove_suffix(1);
        // A quoted-printable value whose line ends in "=" goes on on the next line.
        if (quotedPrintable) {
            out += line;
            quotedPrintable = content.ends_with('=');
            continue;
        }
        // The name and parameters unfolded, up to the first colon outside quotes.
        std::string head;
        bool quoted = false;
        std::size_t colon = std::string_view::npos;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
                continue;
            if (line[i] == '\n') {
                ++i; // the space or tab that folds the line
                continue;
            }
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == ':' && !quoted) {
                colon = i;
                break;
            }
            head += line[i];
        }
        const std::size_t semicolon = head.find(';');
        if (colon == std::string_view::npos || semicolon == std::string::npos) {
            out += line;
            continue;
        }
        const std::string parameters = tidyParameters(std::string_view(head).substr(semicolon + 1));
        out += withoutSpaces(std::string_view(head).substr(0, semicolon));
        out += parameters;
        out += line.substr(colon);
        std::string upper(parameters);
        for (char& c : upper)
            c = static_cast<char>(g_ascii_toupper(c));
        quotedPrintable = upper.find("QUOTED-PRINTABLE") != std::string::npos && content.ends_with('=');
    }
    return out;
}

} // namespace

std::string utf8(const char* text) {
    // An old card's 8-bit text (a quoted-printable "Caf=E9" of vCard 2.1) is read as Latin-1.
    return text ? text::utf8OrLatin1(text) : std::string();
}

std::string trimmed(const char* text) {
    return text::trimSpacesAndTabs(utf8(text));
}

std::string cardId(std::string_view book, const char* uid) {
    return text::utf8EscapingStrayBytes(book) + "/" + text::utf8EscapingStrayBytes(uid ? uid : "");
}

std::vector<std::string> texts(_EContact* card, int field) {
    std::vector<std::string> out;
    auto* list = static_cast<GList*>(e_contact_get(card, static_cast<EContactField>(field)));
    for (GList* at = list; at; at = at->next)
        out.push_back(utf8(static_cast<const char*>(at->data)));
    g_list_free_full(list, g_free);
    return out;
}

std::string phoneNumber(_EVCardAttribute* tel) {
    std::string value;
    for (GList* at = e_vcard_attribute_get_values(tel); at; at = at->next)
        value += (at == e_vcard_attribute_get_values(tel) ? "" : ";") +
                 std::string(at->data ? static_cast<const char*>(at->data) : "");
    if (value.size() < 4 || g_ascii_strncasecmp(value.c_str(), "tel:", 4) != 0)
        return utf8(value.c_str());
    // The number, then parameters; of these only the extension is shown. Each may be percent-encoded.
    const auto decoded = [](std::string_view text) {
        const auto escaped = boost::urls::make_pct_string_view(text);
        return escaped ? escaped->decode() : std::string(text);
    };
    const auto pieces = unquotedPieces(std::string_view(value).substr(4), ';');
    std::string out = decoded(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i].size() > 4 && g_ascii_strncasecmp(pieces[i].data(), "ext=", 4) == 0)
            out += " ext. " + decoded(pieces[i].substr(4));
    return utf8(out.c_str());
}

std::vector<std::string> phoneNumbers(_EContact* card) {
    std::vector<std::string> out;
    for (GList* at = e_vcard_get_attributes(E_VCARD(card)); at; at = at->next) {
        auto* attribute = static_cast<EVCardAttribute*>(at->data);
        const char* name = e_vcard_attribute_get_name(attribute);
        if (name && g_ascii_strcasecmp(name, "TEL") == 0)
            out.push_back(phoneNumber(attribute));
    }
    return out;
}

namespace {

// One reading of every enabled book on a main context of its own: the registry, then every book's connection
// and cards at once, all under the one deadline. Callbacks hold the state, so one that comes back after the
// reader gave up finds it still there.
struct Reading {
    struct Book {
        std::string uid;
        GSList* cards = nullptr;
        bool answered = false;
    };

    GMainContext* context = g_main_context_new();
    GCancellable* cancellable = g_cancellable_new();
    std::string query;
    std::int64_t deadline = 0; // on GLib's monotonic clock
    ESourceRegistry* registry = nullptr;
    bool registryDone = false;
    std::vector<Book> books;
    int pending = 0;

    ~Reading() {
        for (auto& book : books)
            g_slist_free_full(book.cards, g_object_unref);
        if (registry)
            g_object_unref(registry);
        g_object_unref(cancellable);
        g_main_context_unref(context);
    }
    /// How long the book's connection may take to come up before its cards are read (those it keeps are
    /// read then): a book kept on this machine has nothing to connect to; another gets a few seconds of
    /// what is left. (The wait is EDS's own, which ends without an error; 0 would be no limit.)
    guint32 connectWait(ESource* source) const {
        auto* backend =
            static_cast<ESourceBackend*>(e_source_get_extension(source, E_SOURCE_EXTENSION_ADDRESS_BOOK));
        const char* name = backend ? e_source_backend_get_backend_name(backend) : nullptr;
        if (name && std::string_view(name) == "local")
            return noWait;
        const std::int64_t left = (deadline - g_get_monotonic_time()) / G_USEC_PER_SEC;
        return left < 1 ? noWait : static_cast<guint32>(std::min<std::int64_t>(left, remoteSeconds));
    }
    static constexpr guint32 noWait = static_cast<guint32>(-1);
    static constexpr std::int64_t remoteSeconds = 5;
};

using Held = std::shared_ptr<Reading>;

struct BookCall {
    Held reading;
    std::size_t index;
};

void cardsRead(GObject* client, GAsyncResult* result, gpointer data) {
    std::unique_ptr<BookCall> call(static_cast<BookCall*>(data));
    auto& book = call->reading->books[call->index];
    GError* error = nullptr;
    book.answered = e_book_client_get_contacts_finish(E_BOOK_CLIENT(client), result, &book.cards, &error);
    g_clear_error(&error);
    g_object_unref(client);
    --call->reading->pending;
}

void connected(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<BookCall> call(static_cast<BookCall*>(data));
    GError* error = nullptr;
    EClient* client = e_book_client_connect_finish(result, &error);
    g_clear_error(&error);
    Reading& reading = *call->reading;
    if (!client || g_cancellable_is_cancelled(reading.cancellable)) {
        if (client)
            g_object_unref(client);
        --reading.pending;
        return;
    }
    e_book_client_get_contacts(E_BOOK_CLIENT(client), reading.query.c_str(), reading.cancellable, cardsRead,
                               call.release());
}

void registryMade(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Held> reading(static_cast<Held*>(data));
    GError* error = nullptr;
    (*reading)->registry = e_source_registry_new_finish(result, &error);
    g_clear_error(&error);
    (*reading)->registryDone = true;
}

gboolean pastDeadline(gpointer data) {
    g_cancellable_cancel(static_cast<GCancellable*>(data));
    return G_SOURCE_REMOVE;
}

/// Runs the reading's context until `done` or the deadline; after the deadline what is still running is
/// cancelled and given a moment to come back.
template <class Done> void runUntil(Reading& reading, Done done) {
    while (!done() && !g_cancellable_is_cancelled(reading.cancellable))
        g_main_context_iteration(reading.context, TRUE);
    const std::int64_t grace = g_get_monotonic_time() + G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < grace)
        if (!g_main_context_iteration(reading.context, FALSE))
            g_usleep(1000);
}

} // namespace

BooksRead readBooks(const std::string& query, const std::function<bool(_EContact*, const char* book)>& visit,
                    std::chrono::milliseconds limit) {
    BooksRead out;
    auto reading = std::make_shared<Reading>();
    reading->query = query;
    reading->deadline = g_get_monotonic_time() + std::chrono::microseconds(limit).count();
    g_main_context_push_thread_default(reading->context);
    GSource* timer = g_timeout_source_new(static_cast<guint>(std::max<std::int64_t>(0, limit.count())));
    g_source_set_callback(timer, pastDeadline, g_object_ref(reading->cancellable), g_object_unref);
    g_source_attach(timer, reading->context);

    e_source_registry_new(reading->cancellable, registryMade, new Held(reading));
    runUntil(*reading, [&] { return reading->registryDone; });
    if (reading->registry) {
        GList* sources = e_source_registry_list_enabled(reading->registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
        for (GList* at = sources; at; at = at->next) {
            const char* uid = e_source_get_uid(E_SOURCE(at->data));
            reading->books.push_back({uid ? uid : ""});
        }
        std::size_t index = 0;
        for (GList* at = sources; at; at = at->next, ++index) {
            ++reading->pending;
            e_book_client_connect(E_SOURCE(at->data), reading->connectWait(E_SOURCE(at->data)),
                                  reading->cancellable, connected, new BookCall{reading, index});
        }
        g_list_free_full(sources, g_object_unref);
        runUntil(*reading, [&] { return reading->pending == 0; });
    } else {
        out.failed = true;
    }
    g_source_destroy(timer);
    g_source_unref(timer);
    g_main_context_pop_thread_default(reading->context);

    bool going = true;
    for (auto& book : reading->books) {
        if (!book.answered) {
            out.failed = true;
            continue;
        }
        out.read = true;
        for (GSList* card = book.cards; card && going; card = card->next)
            going = visit(E_CONTACT(card->data), book.uid.c_str());
        if (!going)
            break;
    }
    return out;
}

void eachVCard(const std::vector<std::string>& vcards, const std::function<void(_EContact*)>& visit) {
    for (const auto& text : vcards) {
        if (text.find("BEGIN:VCARD") == std::string::npos)
            continue;
        // The library reads its copy of the text (up to the first NUL) past its end where the last
        // quoted-printable value ends in "=" or "==", with or without a line break after: cut at the NUL and
        // ended with an empty line, every such ending reads clean.
        std::string ended = withTidyParameters(std::string_view(text).substr(0, text.find('\0')));
        ended += "\r\n\r\n";
        EContact* card = e_contact_new_from_vcard(ended.c_str());
        if (!card)
            continue;
        visit(card);
        g_object_unref(card);
    }
}

} // namespace tandro::platform::eds
