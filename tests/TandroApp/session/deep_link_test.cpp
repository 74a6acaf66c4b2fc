/*
 * Checks how link text becomes an optional DeepLink: a home link with or without an org, the me
 * link, a computer approval, a web address, or nothing when refused. Expected values are built as
 * whole links, so both the kind and its contents must match. Full URLs go through parse and bare
 * paths through parsePushLink, both against the same server address.
 */
#include "TandroApp/session/deep_link.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using L = DeepLink;

const std::string server = "https://api.example.com";
// Parentheses matter here: with braces, 65 would be read as the character 'A' and the string would
// be "Aa".
const std::string code65(65, 'a');

// Without an org this is still a home link, which differs from the empty optional that stands for
// a refused one.
std::optional<DeepLink> home(std::optional<std::string> org = std::nullopt) {
    return DeepLink{L::home{org}};
}
std::optional<DeepLink> web(std::string url) {
    return DeepLink{L::web{std::move(url)}};
}

TEST(DeepLink, ParsesEveryFormAndRefusesTheRest) {
    struct Case {
        std::string url;
        std::optional<DeepLink> link;
    };
    // One character short of 65 and one over: both must stay plain web links, so only the exact
    // length gives an approval.
    const std::string code64(64, 'b'), code66(66, 'c');
    // In the app's scheme a "to" of "//x" starts with a slash yet falls back to home, while
    // "/sales/orders" is appended to the server with its query kept.
    const std::vector<Case> cases{
        // The app's own scheme, in any letter case, hosts too.
        {"tandro://home", home()},
        {"TANDRO://HOME?org=b-1", home("b-1")},
        {"tandro://home?org=", home()},
        {"tandro://home?org=b-1&org=b-2", home("b-1")},
        {"tandro://me", DeepLink{L::me{}}},
        {"tandro://business/b-7/extra", home("b-7")},
        {"tandro://business/", std::nullopt},
        {"tandro://elsewhere", std::nullopt},
        {"tandro:home", std::nullopt},
        {"tandro://open?org=b-1&to=/sales/orders",
         web("https://api.example.com/open?org=b-1&to=/sales/orders")},
        {"tandro://open?to=/home&org=b-1", home("b-1")},
        {"tandro://open?to=//x", home()},
        {"tandro://open?org=b-1&to=https://evil.example/", home("b-1")},
        {"tandro://open?org=b-1&to=word", home("b-1")},
        // https on the service's own hosts or the server's.
        {"https://tandro.app/", home()},
        {"https://WWW.TANDRO.APP/home?org=b-2", home("b-2")},
        {"https://api.example.com", home()},
        {"https://tandro.app/Home", web("https://tandro.app/Home")},
        {"https://tandro.app/settings/team#x", web("https://tandro.app/settings/team#x")},
        {"https://tandro.app/approve/mac/" + code65, DeepLink{L::approveComputer{code65}}},
        {"https://tandro.app/approve/mac/" + code64, web("https://tandro.app/approve/mac/" + code64)},
        {"https://tandro.app/approve/mac/" + code66, web("https://tandro.app/approve/mac/" + code66)},
        {"https://tandro.app/approve/mac/" + code65 + "/",
         web("https://tandro.app/approve/mac/" + code65 + "/")},
        {"https://tandro.app/approve/mac/", web("https://tandro.app/approve/mac/")},
        {"https://tandro.app:8443/open?to=/inbox", web("https://tandro.app:8443/open?to=/inbox")},
        {"https://tandro.app/open?org=b-1&to=//evil", home("b-1")},
        // Anything else.
        {"https://evil.example/home", std::nullopt},
        {"https://tandro.app.evil.example/", std::nullopt},
        {"http://tandro.app/home", std::nullopt},
        {"//evil", std::nullopt},
        {"/home", std::nullopt},
        {"file:///home/ada/notes.txt", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"", std::nullopt},
    };
    // EXPECT lets the loop go on after a mismatch, and the printed URL tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(DeepLink::parse(c.url, server), c.link) << c.url;
}

TEST(DeepLink, PushLinksResolveAgainstTheServer) {
    EXPECT_EQ(DeepLink::parsePushLink("/home?org=b-1", server), home("b-1"));
    EXPECT_EQ(DeepLink::parsePushLink("/sales/orders/o-1", server),
              web("https://api.example.com/sales/orders/o-1"));
    EXPECT_EQ(DeepLink::parsePushLink("home", server), std::nullopt);
    // As a relative reference, two leading slashes name another host, so this must not pass as a
    // path.
    EXPECT_EQ(DeepLink::parsePushLink("//evil.example/home", server), std::nullopt);
    EXPECT_EQ(DeepLink::parsePushLink("/home", "http://localhost:8080"), std::nullopt); // https only
}

} // namespace
} // namespace tandro
