/*
 * Checks how the client turns an endpoint description, stored credentials and call arguments into
 * a request, without sending anything. Most tests describe an endpoint with makeInfo, set up the
 * token store and client state in a Fixture, and inspect the request that makeRequest returns. The
 * others call the helpers for addresses, paths, keys and header texts directly. The last test
 * covers local sign-out, which uses the same token store and client state.
 */
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_client_internal.hpp"

#include <gtest/gtest.h>

#include "base/random/uuid.hpp"

#include <cctype>
#include <clocale>

namespace tandro {
namespace {

using Auth = EndpointInfo::Auth;
using Method = EndpointInfo::Method;

// Gives an endpoint without path placeholders, so it can be built with no path values. It is
// constexpr so that its results can be used in static_assert.
constexpr EndpointInfo makeInfo(Method method, Auth auth, bool org = false, bool idempotent = false,
                                bool stream = false) {
    // The fields are filled by position: org is the sixth, idempotent the seventh and stream the
    // ninth. A change in the order of EndpointInfo's members has to be followed here and in the
    // other positional lists below.
    return EndpointInfo{"doThing",  method, "things", {},    auth,  org,
                        idempotent, true,   stream,   false, false, 200};
}

const StoredSession session{"tok-1", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false};

// Starts with no session but with a device id. The transport is null because these tests only
// build requests, and the language list is fixed so that the header does not depend on the
// machine.
struct Fixture {
    // Must stay above the client, whose initialiser copies this pointer: members are set up in the
    // order they are declared.
    std::shared_ptr<MemoryTokenStore> tokens = std::make_shared<MemoryTokenStore>(std::nullopt, "dev-1");
    APIClient client{APIClient::Configuration("https://api.example.com", "KorvanelApp/1.0 (Linux 6.1; PC)"),
                     tokens,
                     nullptr,
                     {},
                     [](double) { return 0.0; },
                     [] {
                         return std::vector<std::string>{"fr-CA", "en-GB"};
                     }};

    // Goes through the client's shared part straight to makeRequest, so no retry, deadline or
    // transport is involved.
    HttpRequest request(const EndpointInfo& info, const APIClient::Shared::Parts& parts = {}) const {
        return APIClient::Shared::of(client)->makeRequest(info, parts);
    }
};

std::string lowerCased(std::string s) {
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values other than EOF.
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Keeps the order in which the headers were added, so tests can check the order as well as the
// set.
std::vector<std::string> headerNames(const HttpRequest& r) {
    std::vector<std::string> names;
    for (const auto& h : r.headers) {
        names.push_back(h.first);
    }
    return names;
}

TEST(RequestBuilding, PublicGetCarriesOnlyTheFourBaseHeaders) {
    Fixture f;
    // A session is stored and an organisation is passed on purpose: a public endpoint without the
    // org flag must send neither.
    f.tokens->save(session);
    auto r = f.request(makeInfo(Method::get, Auth::public_), {.org = "org-9"});
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, "https://api.example.com/api/m/v1/things");
    EXPECT_EQ(headerNames(r),
              (std::vector<std::string>{"Accept", "User-Agent", "Accept-Language", "X-Korvanel-Device"}));
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("User-Agent"), "KorvanelApp/1.0 (Linux 6.1; PC)");
    EXPECT_EQ(r.header("Accept-Language"), "fr-CA, en-GB;q=0.9");
    EXPECT_EQ(r.header("X-Korvanel-Device"), "dev-1");
    EXPECT_FALSE(r.body);
    EXPECT_EQ(r.timeout, 30.0);
}

// A stored session wins wherever the endpoint accepts one, and the register credentials are then
// left out. They go out only when there is no session and the endpoint accepts a register:
// Auth::session without a session sends nothing, while Auth::device sends both the register and
// the operator. A register without an operator sends only its own header.
TEST(RequestBuilding, CredentialMatrix) {
    struct Case {
        Auth auth;
        bool sessionStored;
        std::optional<RegisterCredentials> registerCredentials;
        std::optional<std::string> authorization, registerHeader, operatorHeader;
    };
    const RegisterCredentials withOperator{"reg-1", "op-1"};
    const RegisterCredentials withoutOperator{"reg-1", std::nullopt};
    const std::vector<Case> cases = {
        {Auth::public_, true, withOperator, {}, {}, {}},
        {Auth::session, true, withOperator, "Bearer tok-1", {}, {}},
        {Auth::session, false, withOperator, {}, {}, {}},
        {Auth::device, true, withOperator, "Bearer tok-1", {}, {}},
        {Auth::device, false, withOperator, {}, "reg-1", "op-1"},
        {Auth::sessionOrDevice, false, withOperator, {}, "reg-1", "op-1"},
        {Auth::sessionOrRegister, false, withoutOperator, {}, "reg-1", {}},
        {Auth::sessionOrRegister, true, withoutOperator, "Bearer tok-1", {}, {}},
        {Auth::sessionOrRegister, false, std::nullopt, {}, {}, {}},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.sessionStored) {
            f.tokens->save(session);
        }
        f.client.setRegister(c.registerCredentials);
        auto r = f.request(makeInfo(Method::get, c.auth));
        std::string what = std::string(rawValue(c.auth)) + (c.sessionStored ? " with session" : " without");
        EXPECT_EQ(r.header("Authorization"), c.authorization) << what;
        EXPECT_EQ(r.header("X-Korvanel-Register"), c.registerHeader) << what;
        EXPECT_EQ(r.header("X-Korvanel-Operator"), c.operatorHeader) << what;
    }
}

// The endpoint's flag decides whether the header is sent at all. If it is, the call's argument
// wins over the client's current organisation, so org-1 with an argument of org-2 sends org-2.
// With neither set, the header is absent, not empty.
TEST(RequestBuilding, BusinessHeader) {
    struct Case {
        bool orgFlag;
        std::optional<std::string> current, argument, expected;
    };
    for (const auto& c : std::vector<Case>{{true, {}, {}, {}},
                                           {true, "org-1", {}, "org-1"},
                                           {true, "org-1", "org-2", "org-2"},
                                           {true, {}, "org-2", "org-2"},
                                           {false, "org-1", "org-2", {}}}) {
        Fixture f;
        f.client.setOrgId(c.current);
        auto r = f.request(makeInfo(Method::get, Auth::session, c.orgFlag), {.org = c.argument});
        EXPECT_EQ(r.header("X-Korvanel-Org"), c.expected);
    }
}

// Post, put and patch without a body send an empty JSON object, while get and delete send none. A
// body that is given goes out unchanged with any of these methods: the keys b and a keep their
// order.
TEST(RequestBuilding, BodiesByMethod) {
    struct Case {
        Method method;
        std::optional<std::string> body;
        std::optional<std::string> sent;
    };
    for (const auto& c : std::vector<Case>{{Method::post, {}, "{}"},
                                           {Method::put, {}, "{}"},
                                           {Method::patch, {}, "{}"},
                                           {Method::get, {}, {}},
                                           {Method::delete_, {}, {}},
                                           {Method::post, R"({"b":1,"a":2})", R"({"b":1,"a":2})"},
                                           {Method::delete_, R"({"x":1})", R"({"x":1})"}}) {
        Fixture f;
        auto r = f.request(makeInfo(c.method, Auth::public_), {.body = c.body});
        EXPECT_EQ(r.method, rawValue(c.method));
        EXPECT_EQ(r.body, c.sent) << r.method;
        // The content type follows the body, not the method, so a delete with a body has one too.
        EXPECT_EQ(r.header("Content-Type"),
                  c.sent ? std::optional<std::string>("application/json") : std::nullopt);
    }
}

TEST(RequestBuilding, IdempotencyKeys) {
    auto plain = makeInfo(Method::post, Auth::session);
    auto idempotent = makeInfo(Method::post, Auth::session, false, true);
    EXPECT_EQ(APIClient::chooseKey(plain, std::nullopt), std::nullopt);
    // A key from the caller is used even on an endpoint that is not marked idempotent. Only marked
    // endpoints get a generated one.
    EXPECT_EQ(APIClient::chooseKey(plain, "mine"), "mine");
    EXPECT_EQ(APIClient::chooseKey(idempotent, "mine"), "mine");
    auto first = APIClient::chooseKey(idempotent, std::nullopt);
    auto second = APIClient::chooseKey(idempotent, std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(isUuid(*first)) << *first;
    // In the 8-4-4-4-12 layout of a UUID, index 14 is the first digit of the third group (8 + 1 +
    // 4 + 1), which holds the version.
    EXPECT_EQ(first->at(14), '4');
    EXPECT_EQ(*first, lowerCased(*first));
    EXPECT_NE(*first, *second);

    Fixture f;
    // makeRequest sends any key it is given and does not look at the idempotent flag. That choice
    // belongs to chooseKey.
    auto r = f.request(plain, {.key = "mine"});
    EXPECT_EQ(r.header("Idempotency-Key"), "mine");
    // The post has a default body, so its Content-Type is added after all the others, the key
    // included.
    EXPECT_EQ(headerNames(r).back(), "Content-Type");
}

TEST(RequestBuilding, TimeoutsAndStreams) {
    Fixture f;
    // An endpoint marked as a stream gets ten times the ordinary timeout.
    EXPECT_EQ(f.request(makeInfo(Method::post, Auth::session, false, false, true)).timeout, 300.0);
    EXPECT_EQ(f.request(makeInfo(Method::get, Auth::session)).timeout, 30.0);
}

TEST(RequestBuilding, RefusesHeaderValuesWithLineBreaks) {
    // The third value is given its length, since without it the string would end at the zero byte
    // and be a harmless "x".
    for (std::string bad : {std::string("x\r\nEvil: 1"), std::string("x\ny"), std::string("x\0y", 3)}) {
        Fixture f;
        // The bad text takes the place of the token and so reaches the Authorization header.
        f.tokens->save(StoredSession{bad, "s", "e", "u", "n", "m", false});
        EXPECT_THROW(f.request(makeInfo(Method::get, Auth::session)), APIError);
        Fixture g;
        g.client.setOrgId(bad);
        EXPECT_THROW(g.request(makeInfo(Method::get, Auth::public_, true)), APIError);
        // The bad organisation is still set, but this endpoint does not send it, so only the key
        // can cause the error.
        EXPECT_THROW(g.request(makeInfo(Method::get, Auth::public_), {.key = bad}), APIError);
        // The check above has shown that this call throws, so the catch is reached. The message
        // names the header and the endpoint but not the refused value.
        try {
            (void)g.request(makeInfo(Method::get, Auth::public_), {.key = bad});
        } catch (const APIError& e) {
            EXPECT_EQ(e, APIError(APIError::unreadable{"bad Idempotency-Key header for doThing"}));
        }
    }
}

TEST(URLBuilding, ServerAddressesAndQueries) {
    struct Case {
        std::string server;
        QueryItems query;
        std::string expected;
    };
    const EndpointInfo info{"getInvoice",  Method::get,   "invoices/:invoiceId",
                            {"invoiceId"}, Auth::session, true,
                            false,         true,          false,
                            false,         false,         200};
    // A server address with or without a final slash gives the same result, and a path in it stays
    // in front of the API path. Repeated query names are kept in order. In values a plus becomes
    // %2B and a space %20, so the two cannot be confused, and é is encoded as its two UTF-8 bytes.
    const std::vector<Case> cases = {
        {"https://api.example.com", {}, "https://api.example.com/api/m/v1/invoices/42"},
        {"https://api.example.com/", {}, "https://api.example.com/api/m/v1/invoices/42"},
        {"https://api.example.com/edge/", {}, "https://api.example.com/edge/api/m/v1/invoices/42"},
        {"https://api.example.com/edge", {}, "https://api.example.com/edge/api/m/v1/invoices/42"},
        {"http://127.0.0.1:8080",
         {{"a", "1"}, {"a", "2"}, {"b", "true"}},
         "http://127.0.0.1:8080/api/m/v1/invoices/42?a=1&a=2&b=true"},
        {"https://api.example.com",
         {{"q", "a+b c&d=é"}},
         "https://api.example.com/api/m/v1/invoices/42?q=a%2Bb%20c%26d%3D%C3%A9"},
    };
    for (const auto& c : cases) {
        Fixture f;
        APIClient client(APIClient::Configuration(c.server, "ua"), f.tokens, nullptr);
        EXPECT_EQ(client.url(info, {{"invoiceId", "42"}}, c.query), c.expected) << c.server;
    }
}

TEST(URLBuilding, RefusedAddresses) {
    const auto info = makeInfo(Method::get, Auth::public_);
    for (std::string server :
         {"https://user:pw@api.example.com", "https://user@api.example.com", "not a url", "/relative/only"}) {
        Fixture f;
        APIClient client(APIClient::Configuration(server, "ua"), f.tokens, nullptr);
        try {
            (void)client.url(info, {}, {});
            // Reached only if an address was accepted. User information, a missing scheme and a
            // bare path must all be refused.
            ADD_FAILURE() << server;
        } catch (const APIError& e) {
            EXPECT_EQ(e, APIError(APIError::unreadable{"bad address for doThing"})) << server;
        }
    }
}

TEST(PathFilling, Placeholders) {
    const EndpointInfo files{"getFile",
                             Method::get,
                             "studio/sites/:siteId/media/files/:name",
                             {"siteId", "name"},
                             Auth::session,
                             true,
                             false,
                             true,
                             false,
                             false,
                             false,
                             200};
    const EndpointInfo plain{"ping", Method::get, "ping", {},    Auth::public_, false,
                             false,  true,        false,  false, false,         200};
    // Values without a placeholder are ignored, as is "other" below.
    EXPECT_EQ(plain.fillPath({{"x", "y"}}), "ping");
    // The slash in a value is encoded, so one value stays one path segment.
    EXPECT_EQ(files.fillPath({{"siteId", "s1"}, {"name", "a b/c"}, {"other", "z"}}),
              "studio/sites/s1/media/files/a%20b%2Fc");
    // The first value contains the text of the second placeholder. It must stay as it is, which
    // fails if filled-in text is searched again. Colon and @ may stand in a path segment, while ?,
    // # and % are encoded.
    EXPECT_EQ(files.fillPath({{"siteId", "x:name"}, {"name", "caf\xC3\xA9@:?#%"}}),
              "studio/sites/x:name/media/files/caf%C3%A9@:%3F%23%25");
    // Dot-only values never become "." or ".." segments.
    EXPECT_EQ(files.fillPath({{"siteId", ".."}, {"name", "."}}), "studio/sites/%2E%2E/media/files/%2E");
    // Dots next to other characters are harmless and stay readable.
    EXPECT_EQ(files.fillPath({{"siteId", "..x"}, {"name", "a.b"}}), "studio/sites/..x/media/files/a.b");

    // Gives the name carried by the error, or an empty text if nothing was thrown.
    auto missing = [&](const PathValues& values) -> std::string {
        try {
            (void)files.fillPath(values);
        } catch (const APIError& e) {
            return e.as<APIError::missingPathParameter>().name;
        }
        return "";
    };
    // With both values missing, the first one in the path is reported.
    EXPECT_EQ(missing({}), "siteId");
    // An empty value counts as missing, since it would leave an empty segment in the address.
    EXPECT_EQ(missing({{"siteId", ""}, {"name", "n"}}), "siteId");
    EXPECT_EQ(missing({{"siteId", "s"}}), "name");
}

TEST(EndpointInfoValues, EnumerationsAndEquality) {
    static_assert(from<Method>("PATCH") == Method::patch);
    // Names are matched with their exact case. As these are static_asserts, a mistake stops the
    // build and not just the test.
    static_assert(!from<Method>("patch"));
    static_assert(from<Auth>("sessionOrDevice") == Auth::sessionOrDevice);
    static_assert(!from<Auth>("SessionOrDevice"));
    static_assert(!acceptsRegister(Auth::public_) && !acceptsRegister(Auth::session));
    static_assert(acceptsRegister(Auth::device) && acceptsRegister(Auth::sessionOrDevice) &&
                  acceptsRegister(Auth::sessionOrRegister));
    constexpr auto a = makeInfo(Method::get, Auth::session);
    // Differs from a in the eighth field alone. The two are unequal, yet give equal requests, so
    // that field does not affect what is sent.
    constexpr EndpointInfo b{"doThing", Method::get, "things", {},    Auth::session, false,
                             false,     false,       false,    false, false,         200};
    static_assert(a == a && !(a == b));
    Fixture f;
    EXPECT_EQ(f.request(a), f.request(b));
}

// Each further language weighs 0.1 less. Unsupported ones are dropped, as is a second entry of the
// same language, so de-CH, de-DE, en-GB gives two entries. English is added at the end unless some
// form of it is already there. Case is ignored when comparing but kept in the output: EN-US counts
// as English.
TEST(ClientTexts, AcceptLanguage) {
    struct Case {
        std::vector<std::string> preferred;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{{"fr-CA", "de-DE", "ja-JP"}, "fr-CA, de-DE;q=0.9, en;q=0.8"},
                                           {{"de-CH", "de-DE", "en-GB"}, "de-CH, en-GB;q=0.9"},
                                           {{"ja-JP"}, "en"},
                                           {{}, "en"},
                                           {{"EN-US", "fr"}, "EN-US, fr;q=0.9"},
                                           {{"Fr-FR", "fr-BE"}, "Fr-FR, en;q=0.9"},
                                           {{"e"}, "en"}}) {
        EXPECT_EQ(APIClient::acceptLanguage(c.preferred), c.expected);
    }
}

// The application runs with the user's numeric locale, which may write decimals with a comma.
TEST(ClientTexts, AcceptLanguageWeightsIgnoreTheNumericLocale) {
    // Copied into a string because later calls to setlocale may overwrite the text it returns.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    // Systems name the same locale differently, so the first installed one is used and stays set
    // after the loop.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        // With a decimal point the test would pass without proving anything. Every attempt has
        // failed here, so there is no locale to restore.
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    const std::string value = APIClient::acceptLanguage({"fr-CA", "de-DE", "ja-JP"});
    // Restored before the check, so the rest of the run is back in the old locale whether or not
    // the check holds.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, "fr-CA, de-DE;q=0.9, en;q=0.8");
}

TEST(ClientTexts, UserAgentAndDefaults) {
    EXPECT_EQ(APIClient::userAgent("2.3.1", "macOS", "26.4", "Mac"), "KorvanelApp/2.3.1 (macOS 26.4; Mac)");
    APIClient::Configuration c("https://x", "ua");
    // A configuration given only an address and a user agent gets these values for attempts and
    // waits.
    EXPECT_EQ(c.attempts, 3);
    EXPECT_EQ(c.backoff, 0.5);
    EXPECT_EQ(c.longestWait, 8.0);
    EXPECT_EQ(c.deadline, 45.0);
}

TEST(ClientState, SignOutLocally) {
    Fixture f;
    int calls = 0;
    f.client.setOrgId("org-1");
    f.client.setOnSignedOut([&] {
        ++calls;
        EXPECT_EQ(f.client.orgId(), "org-1"); // reading state from the callback does not deadlock
    });
    EXPECT_FALSE(f.client.isSignedIn());
    // With no session stored, signing out changes nothing and must not call back.
    f.client.signOutLocally();
    EXPECT_EQ(calls, 0);
    f.tokens->save(session);
    EXPECT_TRUE(f.client.isSignedIn());
    f.client.signOutLocally();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(f.client.isSignedIn());
    // Only the session goes: the device id and the chosen organisation stay.
    EXPECT_EQ(f.tokens->deviceId(), "dev-1");
    EXPECT_EQ(f.client.orgId(), "org-1");
}

} // namespace
} // namespace tandro
