#include "base/text/readable_link.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
        EXPECT_EQ(readableLink("https://m" + escaped(raw) + "e:pw@example.com/"),
                  "https://m" + shown + "e@example.com/");
        EXPECT_EQ(readableLink("not a link " + raw), "not a link " + shown);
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

TEST(ReadableLink, ALinkQtsStrictReadingRefusesReadsAsBrowsersReadItAndNeverShowsItsPassword) {
    const std::string longLabel(70, 'a');
    struct Case {
        std::string link;
        std::string shown;
    };
    const Case cases[] = {
        {"https://me:pw@example.com/a b", "https://me@example.com/a b"},
        {"https://me:pw@example.com/a|b{c}^d\"e<f>`", "https://me@example.com/a|b{c}^d\"e<f>`"},
        {"https://me:pw@example.com/100%", "https://me@example.com/100%"},
        {"https://me:pw@example.com/%ZZ?q=5%", "https://me@example.com/%ZZ?q=5%"},
        {"https://me:pw@" + longLabel + ".com/x", "https://me@" + longLabel + ".com/x"},
        {" https://me:pw@exa\nmple.com/x\r\ny\t ", "https://me@example.com/xy"},
        {"https:\\\\me:pw@example.com\\a\\b", "https://me@example.com/a/b"},
        {"https://me:p@ss@example.com/", "https://me@example.com/"},
        {"HTTPS://me:pw@EX%41MPLE.com:443/a/./b/../c", "https://me@example.com/a/c"},
        {"http://me:pw@example.com:08080", "http://me@example.com:8080/"},
        {"http://me:pw@0x7f.1/", "http://me@127.0.0.1/"},
        {"http://me:pw@[::1]:8080/x", "http://me@[::1]:8080/x"},
        // What no browser reads as a link shows as it came, its password still left out.
        {"https://me:pw@ex ample.com/x", "https://me@ex ample.com/x"},
        {"https://me:pw@ex|ample.com/x", "https://me@ex|ample.com/x"},
        {"https://me:pw@example.com:99999/x", "https://me@example.com:99999/x"},
        {"https://me:pw@1.2.3.4.5/", "https://me@1.2.3.4.5/"},
        {"https://:pw@example.com/", "https://example.com/"},
        {"https://me:pw@example.com/%FF", "https://me@example.com/%FF"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"not a link", "not a link"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readableLink(c.link), c.shown) << c.link;
}

} // namespace
} // namespace tandro::text
