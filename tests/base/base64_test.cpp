/*
 * Checks standard and URL-safe Base64 in both directions against fixed texts, malformed input and
 * round trips. A decoder's result tests false for text it refuses and otherwise equals the bytes.
 * The standard decoder demands exact padding, while the URL one takes text with or without it.
 */
#include "base/codec/base64.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

Bytes bytesOf(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST(Base64, KnownVectors) {
    struct Case {
        std::string data;
        std::string standard;
        std::string url;
    };
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/", "-_-_"},
        {std::string("\0\x01\xfe", 3), "AAH+", "AAH-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.data), c.standard);
        EXPECT_EQ(base64UrlEncode(c.data), c.url);
        EXPECT_EQ(base64Decode(c.standard), bytesOf(c.data)) << c.standard;
        EXPECT_EQ(base64UrlDecode(c.url), bytesOf(c.data)) << c.url;
    }
}

TEST(Base64, UrlDecodingAcceptsCorrectPadding) {
    EXPECT_EQ(base64UrlDecode("Zg=="), bytesOf("f"));
    EXPECT_EQ(base64UrlDecode("Zm8="), bytesOf("fo"));
    // Padding may be left out, but when present it must fill the group of four: "Zg" needs two
    // signs and "Zm8" one.
    EXPECT_FALSE(base64UrlDecode("Zg="));
    EXPECT_FALSE(base64UrlDecode("Zm8=="));
}

TEST(Base64, RejectsMalformedText) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zm9v YmFy", "Zm9v\n", "Zm-_", "Zg==Zg==", "Z"}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
    for (const char* bad : {"Z", "Zm+/", "Zm9v!", "Zm9vY", "Zg=Zg"}) {
        EXPECT_FALSE(base64UrlDecode(bad)) << bad;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    Bytes all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<std::uint8_t>(i));
    }
    // 255 bytes divide by three and need no padding, 256 leave one byte over (two signs) and 254
    // leave two (one sign).
    for (std::size_t n : {255u, 256u, 254u}) {
        const Bytes data(all.begin(), all.begin() + static_cast<long>(n));
        EXPECT_EQ(base64Decode(base64Encode(data)), data);
        EXPECT_EQ(base64UrlDecode(base64UrlEncode(data)), data);
    }
}
