#include "TandroVoice/basics/crash_scrub.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tandro::CrashScrub;

struct TextCase {
    std::string in;
    std::string out;
};

TEST(CrashScrub, TextRules) {
    const TextCase cases[] = {
        {"mail ann.lee+x@shop.example.com now", "mail [email] now"},
        {"a@b.c stays", "a@b.c stays"}, // a one-letter last label is no address
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(32, 'a'), "[token]"},
        {"id 3f2b8c1e-7d4a-4b9e-a1c2-0e5f6a7b8c9d ok", "id [token] ok"},
        {std::string(31, '7'), "[phone]"},
        {std::string(40, '7'), "[token]"},
        {"12345678", "[phone]"},
        {"1234567", "1234567"},
        {"12.34.56", "12.34.56"},
        {"+00 11 2222 3333", "[phone]"},
        {"call +1 (555) 010-9999 please", "call [phone] please"},
        {"2024-05-01", "2024-05-01"},
        {"2024-05-01T09", "2024-05-01T09"},
        {"2024-05-01 12:30", "2024-05-01 12:30"},
        {"https://x.example/cb?token=" + std::string(40, 'Z') + "&u=bo@x.io",
         "https://x.example/cb?token=[token]&u=[email]"},
        {"/home/ann/Documents/ann@example.org.txt", "/home/ann/Documents/[email]"},
        {"", ""},
        {"plain words, kept", "plain words, kept"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashScrub::scrubText(c.in), c.out) << c.in;
}

TEST(CrashScrub, NamesAndPaths) {
    const TextCase names[] = {
        {"GET /orders/abcdefghijklmnopqrstuvwxyz123456", "GET /orders/[token]"},
        {"GETx/orders/abcdefghijklmnopqrstuvwx", "GETx/orders/abcdefghijklmnopqrstuvwx"},
        {"GET  /a//b", "GET  /a//b"},
        {"/", "/"},
        {"open /users/bo@x.io/notes", "open /users/[email]/notes"},
    };
    for (const auto& c : names)
        EXPECT_EQ(CrashScrub::scrubName(c.in), c.out) << c.in;
    EXPECT_EQ(CrashScrub::scrubPath("/s/abcdefghijklmnopqrstuvwx/x"), "/s/[token]/x");
    EXPECT_EQ(CrashScrub::scrubPath("~/build/tandro+0x1f"), "~/build/tandro+0x1f");
}

TEST(CrashScrub, BareURL) {
    const TextCase cases[] = {
        {"https://ann:secret@api.example.com:8443/v1/abcdefghijklmnopqrstuvwxyz12/x?q=1#f",
         "https://api.example.com:8443/v1/[token]/x"},
        {"https://api.example.com", "https://api.example.com"},
        {"https://h.example/users/bo%40x.io", "https://h.example/users/bo%40x.io"},
        {"not a url", ""},
        {"relative/abcdefghijklmnopqrstuvwx", "relative/[token]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashScrub::bareURL(c.in), c.out) << c.in;
}

TEST(CrashScrub, Tags) {
    EXPECT_EQ(CrashScrub::scrubTags(std::nullopt), std::nullopt);
    EXPECT_EQ(CrashScrub::scrubTags(CrashScrub::Tags{{"user", "ann"}, {"OS", "Linux"}}), std::nullopt);
    const auto kept = CrashScrub::scrubTags(
        CrashScrub::Tags{{"os.name", "Linux ann@x.io"}, {"release", "app@1+dev"}, {"host", "box"}});
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, (CrashScrub::Tags{{"os.name", "Linux [email]"}, {"release", "app@1+dev"}}));
}

TEST(CrashScrub, DropBreadcrumb) {
    using O = std::optional<std::string>;
    struct Case {
        O category, type, url;
        bool body, drop;
    };
    const Case cases[] = {
        {"Console", {}, {}, false, true},
        {"ui.click", {}, {}, true, false},
        {"http", {}, {}, false, false},
        {"http", {}, "https://a.example/x?q=1", false, true},
        {"http", {}, "https://a.example/x#frag", false, true},
        {"http", {}, "https://u:p@a.example/x", false, true},
        {"http", {}, "https://@a.example/x", false, true},
        {"http", {}, "https://a.example/x?", false, false},
        {"http", {}, "not a url", false, true},
        {"http", {}, "https://a.example/abcdefghijklmnopqrstuvwxyz1234", false, false},
        {{}, "http", {}, true, true},
        {"HTTP.client", {}, "", false, false},
        {"xhr", {}, {}, true, true},
        {"log", {}, "https://a.example/x", false, false},
        {"log", {}, "", false, true},
        {"app", "debug", {}, false, true},
        {"app.hang", {}, {}, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashScrub::dropBreadcrumb(c.category, c.type, c.url, c.body), c.drop)
            << c.category.value_or("-") << " " << c.type.value_or("-") << " " << c.url.value_or("-");
}

TEST(CrashScrub, ReleaseAndShortCommit) {
    EXPECT_EQ(CrashScrub::release("app.tandro", "", ""), "app.tandro@0+dev");
    EXPECT_EQ(CrashScrub::release("app.tandro", "1.2", std::string(40, 'c')), "app.tandro@1.2+cccccccccccc");
    EXPECT_EQ(CrashScrub::displaySHA("$(GIT_SHA)"), "dev");
    EXPECT_EQ(CrashScrub::displaySHA(std::nullopt), "dev");
    EXPECT_EQ(CrashScrub::displaySHA("0123456789abcdef"), "0123456");
}

} // namespace
