#include "base/text/readable_link.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandro::text {
namespace {

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string escaped(const std::string& bytes) {
    std::string out;
    for (const char byte : bytes) {
        char part[4];
        std::snprintf(part, sizeof part, "%%%02X", static_cast<unsigned char>(byte));
        out += part;
    }
    return out;
}

TEST(ReadableLink, EveryCharacterThatDrawsNothingIsEscapedWhereverItStands) {
    const char32_t hidden[] = {
        0xE0041,                                                  // a tag letter
        0x1D173,                                                  // a musical format mark
        0x1BCA0,                                                  // a shorthand format mark
        0x034F,                                                   // the grapheme joiner
        0xFE0F,  0xE0100,                                         // variation selectors
        0x3164,  0xFFA0,  0x115F, 0x1160,                         // Hangul fillers
        0x2800,                                                   // a blank braille pattern
        0x200B,  0x200D,  0x202E, 0x2066, 0xFEFF, 0x00AD, 0x180E, // format characters
        0x2028,  0x0085,  0x3000, 0x00A0, 0x2007,                 // breaks and spaces
        0x0007,  0x007F,                                          // controls
    };
    for (const char32_t c : hidden) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(c));
        const std::string raw = utf8(c);
        const std::string shown = escaped(raw);
        EXPECT_EQ(readableLink("https://example.com/a" + raw + "b"), "https://example.com/a" + shown + "b");
        EXPECT_EQ(readableLink("https://example.com/a" + escaped(raw) + "b"),
                  "https://example.com/a" + shown + "b");
        EXPECT_EQ(readableLink("https://example.com/?q=a" + escaped(raw) + "#f" + raw + "g"),
                  "https://example.com/?q=a" + shown + "#f" + shown + "g");
        EXPECT_EQ(readableLink("https://m" + escaped(raw) + "e:pw@example.com/"), "https://example.com/")
            << "the user part never shows";
        EXPECT_EQ(readableLink("mailto:a" + raw + "b"), "mailto:a" + shown + "b");
    }
    EXPECT_EQ(readableLink("https://example.com/a%20b%C3%A9"), "https://example.com/a b\u00e9")
        << "a plain space shows";
}

TEST(ReadableLink, AHostShowsInItsOwnLettersOnlyWhereNoneOfThemPassesForAnother) {
    struct Case {
        const char* link;
        const char* shown;
    };
    const Case cases[] = {
        {"https://xn--oogle-qmc.com/", "https://xn--oogle-qmc.com/"},                   // ɡoogle
        {"https://\u0261oogle.com/", "https://xn--oogle-qmc.com/"},                     // the same as typed
        {"https://p\u0251yp\u0251l.com/", "https://xn--pypl-q5bc.com/"},                // pɑypɑl
        {"https://\u0251mazon.com/", "https://xn--mazon-zjc.com/"},                     // ɑmazon
        {"https://app\u01c0e.com/", "https://xn--appe-2kb.com/"},                       // appǀe
        {"https://\u0131nstagram.com/", "https://xn--nstagram-skb.com/"},               // ınstagram
        {"https://\u1d00pple.com/", "https://xn--pple-k13a.com/"},                      // ᴀpple
        {"https://\u0430\u0440\u0440\u04cf\u0435.com/", "https://xn--80ak6aa92e.com/"}, // Cyrillic "apple"
        {"https://google.com\u30ceexample.test/", "https://google.xn--comexample-tb5i.test/"},
        {"https://ex\u30fcample.test/", "https://xn--example-dc5f.test/"},
        {"https://\u65e5\u672c\u4e00.jp/", "https://\u65e5\u672c\u4e00.jp/"}, // the Han one among Han
        {"https://\u30ce\u30fc\u30c8.jp/", "https://\u30ce\u30fc\u30c8.jp/"}, // Katakana among Katakana
        {"https://xn--caf-dma.ca/", "https://caf\u00e9.ca/"},
        {"https://m\u00fcnchen.de/", "https://m\u00fcnchen.de/"},
        {"https://xn--e1afmkfd.xn--p1ai/", "https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444/"},
        {"https://EXAMPLE.com/", "https://example.com/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readableLink(c.link), c.shown) << c.link;
}

TEST(ReadableLink, ALinkQtsStrictReadingRefusesReadsAsBrowsersReadItAndNeverShowsItsUserOrPassword) {
    const std::string longLabel(70, 'a');
    struct Case {
        std::string link;
        std::string shown;
    };
    const Case cases[] = {
        {"https://me:pw@example.com/a b", "https://example.com/a b"},
        {"https://me:pw@example.com/a|b{c}^d\"e<f>`", "https://example.com/a|b{c}^d\"e<f>`"},
        {"https://me:pw@example.com/100%", "https://example.com/100%"},
        {"https://me:pw@example.com/%ZZ?q=5%", "https://example.com/%ZZ?q=5%"},
        {"https://me:pw@" + longLabel + ".com/x", "https://" + longLabel + ".com/x"},
        {" https://me:pw@exa\nmple.com/x\r\ny\t ", "https://example.com/xy"},
        {"https:\\\\me:pw@example.com\\a\\b", "https://example.com/a/b"},
        {"https://me:p@ss@example.com/", "https://example.com/"},
        {"HTTPS://me:pw@EX%41MPLE.com:443/a/./b/../c", "https://example.com/a/c"},
        {"http://me:pw@example.com:08080", "http://example.com:8080/"},
        {"http://me:pw@0x7f.1/", "http://127.0.0.1/"},
        {"http://me:pw@[::1]:8080/x", "http://[::1]:8080/x"},
        {"https://:pw@example.com/", "https://example.com/"},
        {"https://me:pw@example.com/%FF", "https://example.com/%FF"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        // What no browser reads as a link shows nothing.
        {"https://me:pw@ex ample.com/x", ""},
        {"https://me:pw@ex|ample.com/x", ""},
        {"https://me:pw@example.com:99999/x", ""},
        {"https://me:pw@1.2.3.4.5/", ""},
        {"not a link", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readableLink(c.link), c.shown) << c.link;
}

// A table of links whose shown text must name the link's own host and no other, and no secret: escaped
// delimiters in each part, passwords holding each delimiter, IPv6 forms, look-alike names, other schemes.
// Read again, each shown text is itself and names the same host.
TEST(ReadableLink, TheShownTextNamesTheLinksOwnHostAndNoSecret) {
    struct Case {
        std::string link, shown;
        std::optional<std::string> host;
    };
    std::vector<Case> cases;
    const std::vector<std::string> schemes = {"http", "https", "ws", "wss", "ftp", "sftp", "ssh"};
    const std::vector<std::string> delimiters = {"%2F", "%3F", "%23", "%5C", "%3A",
                                                 "%40", "%25", "%2f", "%26"};
    for (const std::string& scheme : schemes) {
        for (const std::string& e : delimiters) {
            // In the user part: a browser opens the host after its "@", and so does the shown text.
            cases.push_back({scheme + "://google.com" + e + "@evil.example/", scheme + "://evil.example/",
                             "evil.example"});
            cases.push_back({scheme + "://user" + e + "secret@evil.example/", scheme + "://evil.example/",
                             "evil.example"});
            // In the path, the query and the fragment: kept where they stand.
            cases.push_back({scheme + "://example.com/a" + e + "b?q=c" + e + "d#e" + e + "f",
                             scheme + "://example.com/a" + e + "b?q=c" + e + "d#e" + e + "f", "example.com"});
        }
        // A password holding what ends an authority never shows, whether or not a browser reads the link
        // (where it holds one, none does).
        const bool web = scheme != "sftp" && scheme != "ssh";
        for (const std::string p :
             {"se/cret", "se?cret", "se#cret", "se\\cret", "se@cret", "se:cret", "se%2Fcret"}) {
            const bool ends = p.find_first_of(web ? "/?#\\" : "/?#") != std::string::npos;
            cases.push_back({scheme + "://me:" + p + "@example.com/x",
                             ends ? "" : scheme + "://example.com/x",
                             ends ? std::nullopt : std::optional<std::string>("example.com")});
        }
        cases.push_back({scheme + "://example.com/..%2f..%2fetc", scheme + "://example.com/..%2f..%2fetc",
                         "example.com"});
        cases.push_back({scheme + "://example.com/a%2Fb%3Fc%23d", scheme + "://example.com/a%2Fb%3Fc%23d",
                         "example.com"});
        cases.push_back(
            {scheme + "://example.com/%252e%252e/x", scheme + "://example.com/%252e%252e/x", "example.com"});
        cases.push_back({scheme + "://example.com/%%34%31", scheme + "://example.com/%%341", "example.com"});
        // IPv6: as the C library writes it, or no link.
        cases.push_back({scheme + "://[0:0:0:0:0:0:0:1]:8080/", scheme + "://[::1]:8080/", "[::1]"});
        cases.push_back({scheme + "://[2001:DB8:0::A]/", scheme + "://[2001:db8::a]/", "[2001:db8::a]"});
        cases.push_back({scheme + "://[::FFFF:192.168.0.1]/", scheme + "://[::ffff:192.168.0.1]/",
                         "[::ffff:192.168.0.1]"});
        for (const std::string bad :
             {"[1:2]", "[::1%25eth0]", "[1:2:3:4:5:6:7:8:9]", "[::g]", "[:::]", "[1.2.3.4]"})
            cases.push_back({scheme + "://" + bad + "/x", "", std::nullopt});
        // Look-alike names, of every scheme: Latin with a Hangul jamo, with CJK strokes, with kana drawn as
        // strokes; Cyrillic that spells a Latin name.
        cases.push_back(
            {scheme + "://goog\u1175e.com/", scheme + "://xn--googe-kjv.com/", "xn--googe-kjv.com"});
        cases.push_back(
            {scheme + "://goo\u4e28e.com/", scheme + "://xn--gooe-df5f.com/", "xn--gooe-df5f.com"});
        cases.push_back({scheme + "://a\u4e40b.com/", scheme + "://xn--ab-d02c.com/", "xn--ab-d02c.com"});
        cases.push_back(
            {scheme + "://paypa\u4e28.com/", scheme + "://xn--paypa-fn1h.com/", "xn--paypa-fn1h.com"});
        cases.push_back(
            {scheme + "://go\u30f3gle.com/", scheme + "://xn--gogle-k04d.com/", "xn--gogle-k04d.com"});
        cases.push_back(
            {scheme + "://g\u30beogle.com/", scheme + "://xn--gogle-gr4d.com/", "xn--gogle-gr4d.com"});
        cases.push_back(
            {scheme + "://\u30bexample.com/", scheme + "://xn--xample-9t4e.com/", "xn--xample-9t4e.com"});
        cases.push_back({scheme + "://\u0440\u0430\u0443\u0440\u0430l.com/",
                         scheme + "://xn--l-7sba6dbr.com/", "xn--l-7sba6dbr.com"});
        cases.push_back(
            {scheme + "://m\u00fcnchen.de/", scheme + "://m\u00fcnchen.de/", "xn--mnchen-3ya.de"});
        cases.push_back(
            {scheme + "://\u30ce\u30fc\u30c8.jp/", scheme + "://\u30ce\u30fc\u30c8.jp/", "xn--fdkl2l.jp"});
    }
    // Where browsers keep a host of another scheme as it came, an escape that is no name stays escaped.
    cases.push_back({"sftp://a%2Fb/", "sftp://a%2Fb/", "a%2Fb"});
    cases.push_back({"sftp://%FF%FE.example/", "sftp://%FF%FE.example/", "%FF%FE.example"});
    cases.push_back({"sftp://\uff47oogle.com/", "sftp://%EF%BD%87oogle.com/", "%EF%BD%87oogle.com"});
    // A web link's host is decoded as browsers decode it, and refused where that makes a delimiter.
    cases.push_back({"https://%67oogle.com/", "https://google.com/", "google.com"});
    for (const std::string e : {"%2F", "%3F", "%23", "%5C", "%40", "%3A"})
        cases.push_back({"https://evil.example" + e + "google.com/", "", std::nullopt});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string shown = readableLink(c.link);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(linkHost(c.link), c.host);
        EXPECT_EQ(shown.find("cret"), std::string::npos) << "no secret";
        if (c.host) {
            EXPECT_EQ(linkHost(shown), c.host) << "read again, the same host";
            EXPECT_EQ(readableLink(shown), shown) << "read again, the same text";
        }
    }
}

// A text no browser reads as a link shows nothing of it: no scheme, no host of any reading (the one before an
// "@" nor the one after it), no user part; one a browser reads shows the host the authority names, the
// authority ending at the first "/", "?" or "#" ("\" too for a web link) and its user part running to its
// last "@". Read again, what shows names the host it shows, or none.
TEST(ReadableLink, ATextNoBrowserReadsAsALinkShowsNoSchemeAndNoHost) {
    struct Case {
        std::string link, shown;
        std::optional<std::string> host;
    };
    std::vector<Case> cases = {
        // Ports: not digits, past 65535, empty.
        {"https://evil.example:99999/x@good.com/", "", std::nullopt},
        {"https://evil.example:pa/ss@good.com/", "", std::nullopt},
        {"https://evil.example:99999/path?q=@paypal.com", "", std::nullopt},
        {"https://evil.example:99999#@paypal.com", "", std::nullopt},
        {"https://evil.example:65536/@paypal.com", "", std::nullopt},
        {"https://evil.example:0x50/@paypal.com", "", std::nullopt},
        {"https://evil.example:-1/@paypal.com", "", std::nullopt},
        {"https://evil.example:8%30/@paypal.com", "", std::nullopt},
        {"https://evil.example:1:2/@paypal.com", "", std::nullopt},
        {"sftp://evil.example:pa/ss@good.com/", "", std::nullopt},
        {"https://evil.example:65535/@paypal.com", "https://evil.example:65535/@paypal.com", "evil.example"},
        {"https://evil.example:/x@good.com/", "https://evil.example/x@good.com/", "evil.example"},
        {"https://evil.example:0000443/@paypal.com", "https://evil.example/@paypal.com", "evil.example"},
        // User parts: up to the authority's last "@", and only inside the authority.
        {"https://a@b@evil.example/@good.com", "https://evil.example/@good.com", "evil.example"},
        {"https://me:pa%40ss@evil.example/x", "https://evil.example/x", "evil.example"},
        {"https://@evil.example/", "https://evil.example/", "evil.example"},
        {"https://evil.example?@good.com", "https://evil.example/?@good.com", "evil.example"},
        {"https://evil.example#@good.com", "https://evil.example/#@good.com", "evil.example"},
        {"https://evil.example\\@good.com/", "https://evil.example/@good.com/", "evil.example"},
        {"sftp://evil.example\\@good.com/", "sftp://good.com/", "good.com"},
        {"https://me:pw@/@good.com/", "", std::nullopt},
        {"https://evil.example@/x@good.com/", "", std::nullopt},
        // Escaped forms of what ends a host or a port.
        {"https://evil%2Eexample%3A99999/x@good.com/", "", std::nullopt},
        {"https://evil.example%00/@good.com", "", std::nullopt},
        {"https://evil.example%20/@good.com", "", std::nullopt},
        {"https://%65vil.example:99999/@good.com", "", std::nullopt},
        {"sftp://evil.example%2F/@good.com", "sftp://evil.example%2F/@good.com", "evil.example%2F"},
        // IDNA: a label that is no "xn--" form of any letters; a label too long for the name service shows
        // as it came, so that read again it names the same host.
        {"https://xn--a.com/@good.com", "", std::nullopt},
        {"https://xn--.com/@good.com", "", std::nullopt},
        {"https://xn--tda.com/", "https://\u00fc.com/", "xn--tda.com"},
        {"https://xn--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-3hg.com/",
         "https://xn--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-3hg.com/",
         "xn--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-3hg.com"},
        {"https://" + std::string(60, 'a') + "\u00fc.com/",
         "https://xn--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-3hg.com/",
         "xn--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-3hg.com"},
        // A file link's host takes no user part and no port.
        {"file://me@evil.example/x@good.com", "", std::nullopt},
        {"file://evil.example:99/x@good.com", "", std::nullopt},
        {"file://evil.example:/x", "", std::nullopt},
        {"file://evil.example/x@good.com", "file://evil.example/x@good.com", "evil.example"},
        {"file:///x@good.com", "file:///x@good.com", ""},
        // A scheme of its own ("evil.example:") names no host; no scheme, no link.
        {"evil.example:99999/x@good.com/", "evil.example:99999/x@good.com/", std::nullopt},
        {"//evil.example@good.com/", "", std::nullopt},
    };
    // Every control, space and what a host may not hold, raw and escaped, in a web link's host: no link.
    // In another scheme's host a control is escaped, as browsers escape it, and the rest is no link.
    std::vector<char> held;
    for (int c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            held.push_back(static_cast<char>(c));
    for (const char c : std::string_view(" %<>^|\x7f"))
        held.push_back(c);
    for (const char c : held) {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        const std::string raw(1, c);
        cases.push_back({"https://evil" + raw + ".example:1/x@paypal.com/", "", std::nullopt});
        if (c != '%')
            cases.push_back(
                {"https://evil" + std::string(escape) + ".example/x@paypal.com/", "", std::nullopt});
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        if (control && c != '\0')
            cases.push_back({"smb://evil" + raw + ".example:1/x@paypal.com/",
                             "smb://evil" + std::string(escape) + ".example:1/x@paypal.com/",
                             "evil" + std::string(escape) + ".example"});
        else if (c != '%')
            cases.push_back({"smb://evil" + raw + ".example:1/x@paypal.com/", "", std::nullopt});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string shown = readableLink(c.link);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(linkHost(c.link), c.host);
        EXPECT_EQ(linkHost(shown), c.host) << "read again, the host it shows, or none";
        if (!c.host)
            EXPECT_EQ(shown.find("://"), std::string::npos) << "no scheme of a text that is no link";
        else
            EXPECT_EQ(readableLink(shown), shown) << "read again, the same text";
    }
}

} // namespace
} // namespace tandro::text
