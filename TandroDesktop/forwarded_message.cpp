/*
 * Packs a list of texts into one newline-ended JSON line and unpacks it again, and turns file
 * paths into percent-escaped items and back. fitting measures each item by calling write, so its
 * sums follow the real escaping and quoting. read and fileOf take input as it comes: what they
 * cannot use yields an empty list or none, not an exception from the parser.
 */
#include "TandroDesktop/forwarded_message.hpp"

#include "TandroDesktop/launch_options.hpp"
#include "base/text/hex.hpp"
#include "base/text/utf8.hpp"
#include "core/json_value.hpp"

namespace tandro {

namespace {

using text::hexValue;

constexpr char hexDigits[] = "0123456789ABCDEF";
constexpr std::string_view fileScheme = "file://";

void escape(std::string& out, unsigned char byte) {
    // Byte 0xE9 becomes "%E9": the high half is 14, the digit E, and the low half is 9.
    out += '%';
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0F];
}

// The item as a text: its bytes above 0x7F escaped when it is not UTF-8.
std::string asText(const std::string& item) {
    if (text::isWellFormedUtf8(item))
        return item;
    std::string out;
    for (const char c : item) {
        // Plain char may be signed; without the cast a byte above 0x7F could be negative, pass the
        // test below and go out unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            escape(out, byte);
    }
    return out;
}

} // namespace

std::string ForwardedMessage::write(const std::vector<std::string>& items) {
    JSONArray list;
    for (const auto& item : items)
        list.push_back(asText(item));
    return JSONValue(std::move(list)).dump() + "\n";
}

std::optional<std::vector<std::string>> ForwardedMessage::read(std::string_view received) {
    const auto nl = received.find('\n');
    // None means "not complete yet", which a caller can tell from the empty list that a complete
    // but unusable line gives.
    if (nl == std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> items;
    try {
        const JSONValue value = JSONValue::parse(received.substr(0, nl));
        if (const JSONArray* list = value.ifArray())
            for (const auto& v : *list)
                if (const std::string* s = v.ifString())
                    items.push_back(*s);
    } catch (const std::exception&) {
    }
    return items;
}

std::vector<std::string> ForwardedMessage::fitting(const std::vector<std::string>& items, std::size_t most) {
    // An item's text quoted and escaped, and the comma before it after the first.
    const std::size_t bare = write({}).size();
    // Starts from the brackets and newline, which are there even for no items.
    std::size_t size = bare, count = 0;
    const auto room = [&](const std::string& item) {
        return write({item}).size() - bare + (count > 0 ? 1 : 0);
    };
    // The Ask option's room is kept first.
    for (const auto& item : items)
        if (item == LaunchOptions::askOption) {
            // Counted without a test against the limit, since these items are kept in any case.
            size += room(item);
            ++count;
        }
    std::vector<std::string> out;
    bool full = false;
    for (const auto& item : items) {
        if (item == LaunchOptions::askOption) {
            out.push_back(item);
            continue;
        }
        const std::size_t more = room(item);
        // The first item that does not fit closes the list for later ones too, even shorter ones,
        // so what is kept has no gaps apart from the Ask option.
        if (full || size + more > most) {
            full = true;
            continue;
        }
        size += more;
        ++count;
        out.push_back(item);
    }
    return out;
}

std::string ForwardedMessage::fileItem(const std::filesystem::path& path) {
    std::string out(fileScheme);
    for (const char c : path.native()) {
        const auto byte = static_cast<unsigned char>(c);
        // The percent sign is not in this set, so a name holding "%20" is sent as "%2520" and
        // comes back unchanged.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/')
            out += c;
        else
            escape(out, byte);
    }
    return out;
}

std::optional<std::filesystem::path> ForwardedMessage::fileOf(std::string_view item) {
    if (!item.starts_with(fileScheme))
        return std::nullopt;
    item.remove_prefix(fileScheme.size());
    std::string path;
    for (std::size_t i = 0; i < item.size(); ++i) {
        // Both digits must exist: "%20" gives 2 * 16 + 0 = 32, a space, while "%4" at the end or
        // "%zz" is copied as it stands.
        const int hi = item[i] == '%' && i + 2 < item.size() ? hexValue(item[i + 1]) : -1;
        const int lo = hi >= 0 ? hexValue(item[i + 2]) : -1;
        if (lo >= 0) {
            path += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            path += item[i];
        }
    }
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return std::nullopt;
    return std::filesystem::path(std::move(path));
}

} // namespace tandro
