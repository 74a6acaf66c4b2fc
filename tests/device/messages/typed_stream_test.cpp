#include "device/messages/typed_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandro::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

/// An archive head, the class name, some class bytes, "+" and the given length bytes and text.
Bytes archive(const Bytes& length, std::string_view text, std::size_t gap = 5) {
    Bytes out = bytes("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x12NSAttributedString\x00");
    const Bytes marker = bytes("NSString");
    out.insert(out.end(), marker.begin(), marker.end());
    out.insert(out.end(), gap, 0x84);
    out.push_back(0x2B);
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

TEST(TypedStream, ReadsTheFirstStringInEachLengthForm) {
    const std::string long300(300, 'a');
    struct Case {
        const char* name;
        Bytes blob;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {"empty", {}, std::nullopt},
        {"shorter than the marker", bytes("NSStr"), std::nullopt},
        {"no marker", bytes("streamtyped NSObject +\x05hello"), std::nullopt},
        {"one length byte", archive({0x05}, "hello"), "hello"},
        {"two length bytes", archive({0x81, 0x2C, 0x01}, long300), long300},
        {"two length bytes cut off", archive({0x81, 0x2C}, ""), std::nullopt},
        {"four length bytes past the end", archive({0x82, 0xFF, 0xFF, 0xFF, 0xFF}, "short"), std::nullopt},
        {"length 0x80", archive({0x80}, "hello"), std::nullopt},
        {"length zero", archive({0x00}, "hello"), std::nullopt},
        {"the string start 32 bytes after the marker", archive({0x05}, "hello", 32), std::nullopt},
        {"the string start 31 bytes after the marker", archive({0x05}, "hello", 31), "hello"},
        {"only U+FFFC and spaces", archive({0x08}, " \xEF\xBF\xBC \xEF\xBF\xBC"), std::nullopt},
        {"U+FFFC inside",
         archive({0x0D}, " see \xEF\xBF\xBC"
                         "this\n"),
         "see this"},
        {"not UTF-8",
         archive({0x03}, "a\xFF"
                         "b"),
         std::nullopt},
        {"a string start as the last byte", archive({}, ""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedStream::text(c.blob), c.text) << c.name;
}

TEST(TypedStream, FirstIndexIsAPlainScan) {
    const Bytes haystack = bytes("abcabc");
    EXPECT_EQ(TypedStream::firstIndex(bytes("bc"), haystack), 1u);
    EXPECT_EQ(TypedStream::firstIndex(bytes(""), haystack), std::nullopt);
    EXPECT_EQ(TypedStream::firstIndex(bytes("abcabcd"), haystack), std::nullopt);
    EXPECT_EQ(TypedStream::firstIndex(bytes("cb"), haystack), std::nullopt);
}

} // namespace
} // namespace tandro::device
