#include "base/text/readable_link.hpp"

#include "base/text/domain_label.hpp"
#include "base/text/hex.hpp"
#include "base/text/unicode.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unicode/uidna.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tandro::text {

namespace {

bool alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// What browsers drop before reading: C0 controls and spaces at either end, tabs and line breaks anywhere.
std::string cleaned(std::string_view s) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    std::string out;
    out.reserve(s.size());
    for (const char c : s)
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

std::string percentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The bytes as text: every character that draws nothing (a plain space apart) and every byte that is no
// UTF-8 escaped.
std::string shown(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(data, i, length, c);
        const bool hidden = c < 0 || (c != U' ' && drawsNothing(static_cast<char32_t>(c)));
        for (std::int32_t k = start; k < i; ++k) {
            if (hidden)
                appendEscaped(out, data[k]);
            else
                out += static_cast<char>(data[k]);
        }
    }
    return out;
}

// The part's escapes decoded where their byte stands for text. One whose byte would read as a delimiter of a
// link (or as the start of an escape, with what stands before it) stays as it came, so that the text, read
// again, is the same link: "/a%2Fb" is one segment, not two.
std::string keptDecoded(std::string_view s, std::string_view alsoKept = {}) {
    constexpr std::string_view delimiters = "%/\\?#[]@:&=+;";
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%' || i + 2 >= s.size() || hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0) {
            out += s[i];
            continue;
        }
        const char byte = static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
        const std::size_t n = out.size();
        const bool startsEscape =
            hexValue(byte) >= 0 && n > 0 &&
            (out[n - 1] == '%' || (n > 1 && out[n - 2] == '%' && hexValue(out[n - 1]) >= 0));
        if (delimiters.find(byte) != std::string_view::npos ||
            alsoKept.find(byte) != std::string_view::npos || startsEscape)
            out.append(s.substr(i, 3));
        else
            out += byte;
        i += 2;
    }
    return out;
}

std::string decodedShown(std::string_view part) {
    return shown(keptDecoded(part));
}

struct Scheme {
    std::string_view name;
    int port; // its default, or -1
};
constexpr std::array<Scheme, 6> specialSchemes{
    {{"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"ftp", 21}, {"file", -1}}};

const Scheme* special(std::string_view scheme) {
    const auto* found = std::find_if(specialSchemes.begin(), specialSchemes.end(),
                                     [scheme](const Scheme& s) { return s.name == scheme; });
    return found == specialSchemes.end() ? nullptr : found;
}

std::vector<std::string_view> labels(std::string_view host) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t dot = host.find('.', start);
        out.push_back(
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return out;
        start = dot + 1;
    }
}

// A host's dotted IPv4 address, as browsers read a name whose last label is a number ("0x7f.1"); none when
// it is not one.
std::optional<std::string> ipv4(std::string_view host, bool& endsInNumber) {
    std::vector<std::string_view> parts = labels(host);
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    const auto number = [](std::string_view part) -> std::optional<std::uint64_t> {
        int base = 10;
        if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
            base = 16;
            part.remove_prefix(2);
        } else if (part.size() >= 2 && part[0] == '0') {
            base = 8;
            part.remove_prefix(1);
        }
        std::uint64_t value = 0;
        for (const char c : part) {
            const int d = hexValue(c);
            if (d < 0 || d >= base)
                return std::nullopt;
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            if (value > 0xFFFFFFFFu)
                value = 0x100000000u;
        }
        return value;
    };
    const std::string_view last = parts.back();
    const bool hex = last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X');
    endsInNumber = !last.empty() && (std::all_of(last.begin(), last.end(), digit) || (hex && number(last)));
    if (!endsInNumber || parts.size() > 4)
        return std::nullopt;
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<std::uint64_t> value = parts[i].empty() ? std::nullopt : number(parts[i]);
        if (!value)
            return std::nullopt;
        if (i + 1 < parts.size()) {
            if (*value > 255)
                return std::nullopt;
            address = address * 256 + *value;
        } else {
            const std::size_t shift = 8 * (5 - parts.size());
            if (*value >= (std::uint64_t{1} << shift))
                return std::nullopt;
            address = (address << shift) + *value;
        }
    }
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// Only read once opened, which ICU allows from any thread.
const UIDNA* idna() {
    static const std::unique_ptr<UIDNA, IdnaCloser> shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UIDNA, IdnaCloser> opened(uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII |
                                                                      UIDNA_NONTRANSITIONAL_TO_UNICODE |
                                                                      UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ,
                                                                  &status));
        return U_FAILURE(status) ? nullptr : std::move(opened);
    }();
    return shared.get();
}

// Browsers leave the lengths and the hyphens of names to the name service.
constexpr std::uint32_t toleratedErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                          UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                          UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

std::optional<std::string> idnaConverted(std::string_view text, bool toAscii) {
    const UIDNA* converter = idna();
    if (!converter)
        return std::nullopt;
    std::string out(text.size() * 4 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        const auto convert = toAscii ? uidna_nameToASCII_UTF8 : uidna_nameToUnicodeUTF8;
        const std::int32_t length =
            convert(converter, text.data(), static_cast<std::int32_t>(text.size()), out.data(),
                    static_cast<std::int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~toleratedErrors) != 0)
            return std::nullopt;
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::nullopt;
}

// Whether a name in its ASCII form holds nothing a host may not (what IDNA lets through).
bool hostable(std::string_view ascii) {
    constexpr std::string_view forbidden = " #%/:<>?@[\\]^|";
    return std::none_of(ascii.begin(), ascii.end(), [forbidden](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
               forbidden.find(c) != std::string_view::npos;
    });
}

// A host as shown, and as the name it is: its ASCII form ("xn--" for a name in other letters, an address as
// written), the same for every text that names it.
struct Host {
    std::string shown, name;
};

// A name's ASCII form in its own letters where each label passes for no other name and the letters, read
// again, make the same name (a label too long for the name service, or one that is no "xn--" form of any
// letters, stays as it came).
std::string ownLetters(const std::string& ascii) {
    const std::optional<std::string> own = idnaConverted(ascii, false);
    if (!own || *own == ascii)
        return ascii;
    const std::vector<std::string_view> ownLabels = labels(*own);
    const bool safe = std::all_of(ownLabels.begin(), ownLabels.end(), [](std::string_view label) {
        return label.empty() || showsAsItself(label);
    });
    const std::vector<std::string_view> asciiLabels = labels(ascii);
    const bool kept = std::all_of(asciiLabels.begin(), asciiLabels.end(),
                                  [](std::string_view label) { return label.size() <= 63; });
    return safe && kept && idnaConverted(*own, true) == ascii ? *own : ascii;
}

// A web link's host as browsers read it, in its own letters where each label passes for no other name;
// none where a browser would refuse it.
std::optional<Host> shownDomain(std::string_view given) {
    const std::string bytes = percentDecoded(given);
    if (bytes.empty())
        return std::nullopt;
    const std::optional<std::string> ascii = idnaConverted(bytes, true);
    if (!ascii || ascii->empty())
        return std::nullopt;
    if (!hostable(*ascii))
        return std::nullopt;
    bool endsInNumber = false;
    if (std::optional<std::string> address = ipv4(*ascii, endsInNumber))
        return Host{*address, *address};
    if (endsInNumber)
        return std::nullopt;
    return Host{ownLetters(*ascii), *ascii};
}

// The host of a link of another scheme, which browsers keep as it came, its escapes too: held to the same
// look-alike test as a web link's. A name that is not plain ASCII shows in its own letters only where they
// are the name's own (no mapping changes them) and pass for no other name, else in its "xn--" form, or,
// where it makes no name, with every byte that is not ASCII escaped.
Host shownOpaqueHost(std::string_view raw) {
    // A control is escaped, as browsers escape it there, and so is what a host may not hold, so that the
    // shown host reads again.
    std::string given;
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            appendEscaped(given, static_cast<unsigned char>(c));
        else
            given += c;
    }
    static constexpr char notInHostBytes[] =
        "\x00 <>^|\x7F\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
        "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";
    const std::string_view notInHost(notInHostBytes, sizeof notInHostBytes - 1);
    const std::string bytes = percentDecoded(given);
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string name = keptDecoded(given, notInHost);
        return Host{shown(name), name};
    }
    std::string escaped;
    for (const char c : keptDecoded(given, notInHost)) {
        if (static_cast<unsigned char>(c) < 0x80)
            escaped += c;
        else
            appendEscaped(escaped, static_cast<unsigned char>(c));
    }
    const std::optional<std::string> ascii = idnaConverted(bytes, true);
    if (!ascii || ascii->empty() || !hostable(*ascii) || idnaConverted(*ascii, false) != bytes)
        return Host{shown(escaped), escaped};
    return Host{ownLetters(*ascii), *ascii};
}

// An IPv6 address as the C library writes it, in its brackets; none where it is none ("[1:2]").
std::optional<Host> shownAddress(std::string_view given) {
    if (given.size() < 3 || given.back() != ']')
        return std::nullopt;
    const std::string inside(given.substr(1, given.size() - 2));
    in6_addr address{};
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (inet_pton(AF_INET6, inside.c_str(), &address) != 1 ||
        !inet_ntop(AF_INET6, &address, text.data(), static_cast<socklen_t>(text.size())))
        return std::nullopt;
    std::string written = '[' + std::string(text.data()) + ']';
    return Host{written, written};
}

// A path with its dot segments taken out, as browsers resolve them.
std::string resolvedPath(std::string_view path) {
    const auto dot = [](std::string_view s) { return s == "." || lowered(s) == "%2e"; };
    const auto dots = [](std::string_view s) {
        const std::string l = lowered(s);
        return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
    };
    std::vector<std::string_view> kept;
    std::string_view rest = path.substr(1);
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        if (dots(segment)) {
            if (!kept.empty())
                kept.pop_back();
            if (last)
                kept.emplace_back();
        } else if (dot(segment)) {
            if (last)
                kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (last)
            break;
        rest.remove_prefix(slash + 1);
    }
    std::string out;
    for (const std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

// What the box shows of a link, and the host it names; none where it names none.
struct Read {
    std::string shown;
    std::optional<std::string> host;
};

Read read(std::string_view link) {
    const std::string text = cleaned(link);
    std::size_t colon = 0;
    while (colon < text.size() &&
           (alpha(text[colon]) || (colon > 0 && (digit(text[colon]) || text[colon] == '+' ||
                                                 text[colon] == '-' || text[colon] == '.'))))
        ++colon;
    if (colon == 0 || colon >= text.size() || text[colon] != ':')
        return {};
    const std::string scheme = lowered(std::string_view(text).substr(0, colon));
    const Scheme* web = special(scheme);
    std::string_view rest = std::string_view(text).substr(colon + 1);
    const auto slash = [web](char c) { return c == '/' || (web && c == '\\'); };
    const bool authority = web || (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/');
    if (!authority)
        return {scheme + ':' + decodedShown(rest), std::nullopt};
    if (web && web->name != "file") {
        while (!rest.empty() && slash(rest.front()))
            rest.remove_prefix(1);
    } else if (rest.size() >= 2 && slash(rest[0]) && slash(rest[1])) {
        rest.remove_prefix(2);
    } else {
        return {scheme + ':' + decodedShown(rest), std::nullopt};
    }

    // Where a browser reads no link, nothing of the text shows: neither its scheme nor a host of any reading
    // (what stands before an "@" or after it), nor what may be a user and a password.
    const Read refused{};
    std::size_t end = 0;
    while (end < rest.size() && !slash(rest[end]) && rest[end] != '?' && rest[end] != '#')
        ++end;
    const std::string_view whole = rest.substr(0, end);
    std::string_view tail = rest.substr(end);
    // The user part and its password are never shown, as browsers show a link.
    const std::size_t at = whole.rfind('@');
    const std::string_view hostAndPort = at == std::string_view::npos ? whole : whole.substr(at + 1);

    const std::string out = scheme + "://";

    std::string_view host = hostAndPort;
    std::string_view port;
    const std::size_t portColon = hostAndPort.find(
        ':', hostAndPort.starts_with('[') ? std::min(hostAndPort.find(']'), hostAndPort.size()) : 0);
    if (portColon != std::string_view::npos) {
        host = hostAndPort.substr(0, portColon);
        port = hostAndPort.substr(portColon + 1);
    }
    // A file link's host holds no user part and no port.
    if (web && web->name == "file" && (at != std::string_view::npos || portColon != std::string_view::npos))
        return refused;
    std::optional<int> portNumber;
    if (!port.empty()) {
        if (!std::all_of(port.begin(), port.end(), digit))
            return refused;
        while (port.size() > 1 && port.front() == '0')
            port.remove_prefix(1);
        if (port.size() > 5 || std::stoi(std::string(port)) > 65535)
            return refused;
        if (const int number = std::stoi(std::string(port)); !web || number != web->port)
            portNumber = number;
    }
    std::optional<Host> named;
    if (host.starts_with('[')) {
        named = shownAddress(host);
    } else if (web && !(web->name == "file" && host.empty())) {
        named = shownDomain(host);
    } else {
        // What a host may not hold; its other controls are escaped, as browsers escape them.
        constexpr std::string_view forbidden = " #/:<>?@[\\]^|";
        if (std::none_of(host.begin(), host.end(), [forbidden](char c) {
                return c == '\0' || forbidden.find(c) != std::string_view::npos;
            }))
            named = shownOpaqueHost(host);
    }
    if (!named)
        return refused;
    std::string shownLink = out + named->shown;
    if (portNumber)
        shownLink += ':' + std::to_string(*portNumber);

    const std::size_t hash = tail.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : tail.substr(hash);
    tail = tail.substr(0, hash);
    const std::size_t question = tail.find('?');
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : tail.substr(question);
    std::string path(tail.substr(0, question));
    if (web) {
        std::replace(path.begin(), path.end(), '\\', '/');
        path = resolvedPath(path.empty() ? "/" : path);
    } else if (path.starts_with('/')) {
        path = resolvedPath(path);
    }
    shownLink += decodedShown(path);
    if (!query.empty())
        shownLink += '?' + decodedShown(query.substr(1));
    if (!fragment.empty())
        shownLink += '#' + decodedShown(fragment.substr(1));
    // A space an escape made at the end would be dropped when the text is read again.
    std::size_t spaces = 0;
    while (spaces < shownLink.size() && shownLink[shownLink.size() - 1 - spaces] == ' ')
        ++spaces;
    shownLink.resize(shownLink.size() - spaces);
    for (; spaces > 0; --spaces)
        shownLink += "%20";
    return {std::move(shownLink), named->name};
}

} // namespace

std::string readableLink(std::string_view link) {
    return read(link).shown;
}

std::optional<std::string> linkHost(std::string_view link) {
    return read(link).host;
}

} // namespace tandro::text
