/*
 * Pins down which links the program accepts and what each one becomes: the home screen, a web
 * page, the approval of a computer, or "me". Two tables pair an input with its expected DeepLink,
 * one for complete links given to parse and one for the bare paths given to parsePushLink; nullopt
 * means the link is refused. Both resolve against a server address, and small helpers build the
 * expected values.
 */
#include "TandroApp/app/deep_link.hpp"

#include <gtest/gtest.h>

namespace tandro {

// gtest finds this by argument-dependent lookup, so it stays in DeepLink's namespace, outside the
// unnamed one below. Without it a failed comparison would not show the link in readable form.
void PrintTo(const DeepLink& link, std::ostream* out) {
    std::visit(
        [out](const auto& l) {
            using L = std::decay_t<decltype(l)>;
            // The branches are constexpr because each names a field that only its own alternative
            // has. The last one takes whatever is left, so a new alternative needs a branch of its
            // own or it prints as "me".
            if constexpr (std::is_same_v<L, DeepLink::home>)
                *out << "home(" << l.org.value_or("-") << ")";
            else if constexpr (std::is_same_v<L, DeepLink::web>)
                *out << "web(" << l.url << ")";
            else if constexpr (std::is_same_v<L, DeepLink::approveComputer>)
                *out << "approve(" << l.code << ")";
            else
                *out << "me";
        },
        link.value);
}

namespace {

using L = DeepLink;

const std::string server = "https://api.example.com";
const std::string code65(65, 'a');

// Returns an optional so that it fits the tables directly. An empty "org=" is expected to equal
// the call without an argument, not an org of "".
std::optional<DeepLink> home(std::optional<std::string> org = std::nullopt) {
    return DeepLink{L::home{org}};
}
std::optional<DeepLink> web(std::string url) {
    return DeepLink{L::web{std::move(url)}};
}

// In an open link, `to` has to be a path with a single leading slash. "//x", a full address or a
// bare word falls back to home and keeps the org, so a link cannot lead to a foreign host. When
// org is repeated the first one counts, and an org after "#" is part of the fragment and is
// ignored.
TEST(DeepLink, ParsesEveryFormAndRefusesTheRest) {
    struct Case {
        std::string url;
        std::optional<DeepLink> link;
    };
    // One character to either side of the 65 that make an approval code: both lengths, like a
    // trailing slash after a good code, give an ordinary web page.
    const std::string code64(64, 'b'), code66(66, 'c');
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
        // An empty query before a fragment; "+" is a plus, and the built page escapes it.
        {"tandro://home?#x", home()},
        {"tandro://home?#org=b-9", home()},
        {"tandro://home?&#org=b-9", home()},
        {"tandro://home?", home()},
        {"tandro://home?org=a+b", home("a+b")},
        {"tandro://home?org=a%2Bb%20c", home("a+b c")},
        {"tandro://open?org=a+b&to=/a+b", web("https://api.example.com/open?org=a%2Bb&to=/a%2Bb")},
        // The decoded path is what is split.
        {"tandro://business/a%2Fb", home("a")},
        {"tandro://business/%2Fb", home("b")},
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
        {"https://tandro.app/home?#", home()},
        {"https://tandro.app/home?#org=b-9", home()},
        {"https://tandro.app/?#x", home()},
        {"https://tandro.app/open?to=/a+b", web("https://tandro.app/open?to=/a%2Bb")},
        {"https://tandro.app/open?to=/a%2Bb", web("https://tandro.app/open?to=/a%2Bb")},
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
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the link is
    // printed to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(DeepLink::parse(c.url, server), c.link) << c.url;
}

// A push link must begin with exactly one slash: "home" has none, and "//evil.example/home" would
// name another host, so both are refused.
TEST(DeepLink, PushLinksResolveAgainstTheServer) {
    struct Case {
        std::string link;
        std::optional<DeepLink> want;
    };
    // Dot segments are applied before the page is chosen: "/sales/../home" becomes "/home" and
    // gives home, while "/sales/./orders/../home" becomes "/sales/home" and stays a web page. An
    // escaped slash does not split a segment, so the dots in "a%2F..%2Fb" remove nothing.
    const std::vector<Case> cases{
        {"/home?org=b-1", home("b-1")},
        {"/home?#x", home()},
        {"/sales/orders/o-1", web("https://api.example.com/sales/orders/o-1")},
        // Escapes stay as they were sent; dot segments are applied.
        {"/sales/orders/a%2Fb", web("https://api.example.com/sales/orders/a%2Fb")},
        {"/sales/a%2F..%2Fb", web("https://api.example.com/sales/a%2F..%2Fb")},
        {"/inbox/%3Bc-1?x=%26#m", web("https://api.example.com/inbox/%3Bc-1?x=%26#m")},
        {"/sales/./orders/../home?org=b-2", web("https://api.example.com/sales/home?org=b-2")},
        {"/sales/../home?org=b-2", home("b-2")},
        {"/..", home()},
        {"/open?to=/a+b", web("https://api.example.com/open?to=/a%2Bb")},
        {"home", std::nullopt},
        {"//evil.example/home", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeepLink::parsePushLink(c.link, server), c.want) << c.link;
    EXPECT_EQ(DeepLink::parsePushLink("/home", "http://localhost:8080"), std::nullopt); // https only
    // The link's path replaces the server's path, query and fragment: the result is "/home" rather
    // than "/v1/home", which is why it counts as home. The server's port does not prevent that.
    EXPECT_EQ(DeepLink::parsePushLink("/home?org=b-1", "https://api.example.com:8443/v1?q#f"), home("b-1"));
}

} // namespace
} // namespace tandro
