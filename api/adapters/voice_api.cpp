/*
 * Asks the voice service whether live voice is available and opens its WebSocket, both with the
 * same identity headers. Each path goes through url() and then request(): check() sends a GET
 * under a deadline and hands status and body to read(), while connect() adds the query items,
 * checks the scheme and passes the headers to URLSessionVoiceSocket. Failures never surface as
 * errors of their own: the check folds them into Off or Unknown, and connect() returns a null
 * pointer for a bad address or a missing session.
 */
#include "api/adapters/voice_api.hpp"

#include "api/client/api_client_internal.hpp"
#include "base/json/codec.hpp"
#include "base/log/logger.hpp"

#include <boost/json.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <cmath>

namespace tandro {

namespace {

// A value of another kind, such as 1 or "true", is treated like a missing key and gives the
// fallback.
bool boolean(const boost::json::object& o, std::string_view key, bool fallback) {
    const auto* v = o.if_contains(key);
    return v && v->is_bool() ? v->get_bool() : fallback;
}

// Boost.JSON keeps a number in one of three kinds, depending on how it was written: 5.0 is a
// double, 5 an int64, and an integer above INT64_MAX a uint64. All three are accepted, so the
// service may write a number either way.
std::optional<double> number(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v) {
        return std::nullopt;
    }
    if (v->is_double()) {
        return v->get_double();
    }
    if (v->is_int64()) {
        return static_cast<double>(v->get_int64());
    }
    if (v->is_uint64()) {
        return static_cast<double>(v->get_uint64());
    }
    return std::nullopt;
}

// Truncated toward zero; none outside the signed 64-bit range.
std::optional<std::int64_t> integer(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v) {
        return std::nullopt;
    }
    if (v->is_int64()) {
        return v->get_int64();
    }
    if (v->is_uint64()) {
        const auto u = v->get_uint64();
        return u <= static_cast<std::uint64_t>(INT64_MAX)
                   ? std::optional<std::int64_t>(static_cast<std::int64_t>(u))
                   : std::nullopt;
    }
    if (v->is_double()) {
        const double d = std::trunc(v->get_double());
        // The upper bound is exclusive because 2^63 exists as a double but not as an int64, while
        // -2^63 exists as both. The test must come before the cast, which is undefined outside the
        // range; NaN fails both comparisons. So 12.9 gives 12, and 1e19 gives none.
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
    }
    return std::nullopt;
}

VoiceAllowance allowanceOf(const boost::json::object& o) {
    return VoiceAllowance{boolean(o, "reached", false), number(o, "usedShare").value_or(0),
                          integer(o, "left"), integer(o, "warn"), number(o, "resetsAt")};
}

VoiceCheck checkOf(const boost::json::object& o) {
    VoiceCheck check;
    check.firstNotice = boolean(o, "firstNotice", false);
    check.notice = boolean(o, "notice", false);
    // An allowance that is not an object leaves the defaults standing: not reached, share 0, no
    // limits.
    if (const auto* a = o.if_contains("allowance"); a && a->is_object()) {
        check.allowance = allowanceOf(a->get_object());
    }
    check.minutesLeft = integer(o, "minutesLeft");
    if (const auto* l = o.if_contains("lang"); l && l->is_string()) {
        check.lang = std::string(l->get_string());
    }
    return check;
}

} // namespace

TandroVoiceAPI::TandroVoiceAPI(std::shared_ptr<const APIClient> client, std::optional<std::string> org,
                               std::string surface, std::shared_ptr<platform::WebSocketConnector> connector)
    : client_(std::move(client)), org_(std::move(org)), surface_(std::move(surface)),
      connector_(std::move(connector)) {}

std::optional<std::string> TandroVoiceAPI::url(bool socket, const QueryItems& query) const {
    auto parsed = boost::urls::parse_uri_reference(client_->configuration().server);
    if (!parsed) {
        return std::nullopt;
    }
    boost::urls::url u(*parsed);
    std::string path(u.encoded_path());
    // Dropping the final slash keeps the join from doubling it: a server path of "/v/" or "/v"
    // gives "/v/api/assistant/voice" either way.
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    u.set_encoded_path(path + TandroVoiceAPI::path);
    if (socket) {
        // Only plain "http" becomes "ws"; any other scheme, or none at all, becomes "wss", so a
        // socket is unencrypted only where the configured server is too.
        u.set_scheme(u.has_scheme() && u.scheme() == "http" ? "ws" : "wss");
    }
    // A query in the configured address is dropped first, so the result holds just the caller's
    // items; params() does the escaping as they are appended.
    u.remove_query();
    for (const auto& [name, value] : query) {
        u.params().append({name, value});
    }
    return std::string(u.buffer());
}

std::optional<HttpRequest> TandroVoiceAPI::request(const std::string& url) const {
    const auto& tokens = client_->tokens();
    auto session = tokens->load();
    if (!session) {
        return std::nullopt;
    }
    const auto& shared = APIClient::Shared::of(*client_);
    HttpRequest request;
    request.url = url;
    request.timeout = 60;
    request.headers = {{"Authorization", "Bearer " + session->token},
                       {"User-Agent", client_->configuration().userAgent},
                       {"X-Korvanel-Device", tokens->deviceId()},
                       {"Accept-Language", APIClient::acceptLanguage(shared->languages())}};
    // The business fixed at construction wins. Otherwise the client's current one is read at each
    // call, so a change of business shows in the next request.
    if (auto org = org_ ? org_ : client_->orgId()) {
        request.headers.emplace_back("X-Korvanel-Org", *org);
    }
    return request;
}

// The status decides first and the body counts only for 2xx. An empty 2xx body is read as "{}" and
// gives On with all defaults (lang "en"), but broken JSON or a top-level array gives Unknown,
// since nothing can be concluded from it.
VoiceCheckResult TandroVoiceAPI::read(std::int64_t status, const std::string& body) {
    if (status >= 200 && status <= 299) {
        boost::json::value value;
        try {
            value = json::detail::parseText(body.empty() ? std::string_view("{}") : std::string_view(body));
        } catch (const json::DecodeError&) {
            return VoiceCheckResult::Unknown{};
        }
        if (!value.is_object()) {
            return VoiceCheckResult::Unknown{};
        }
        return VoiceCheckResult::On{checkOf(value.get_object())};
    }
    // These statuses are a definite no. Others outside 2xx, such as 500 or 429, say nothing about
    // availability and stay Unknown.
    if (status == 401 || status == 403 || status == 404) {
        return VoiceCheckResult::Off{};
    }
    return VoiceCheckResult::Unknown{};
}

rt::Task<VoiceCheckResult> TandroVoiceAPI::check() {
    return run(*this);
}

// Static, with the API taken by value: the coroutine frame owns its copy, so a check under way
// stays valid when the object it was started from is destroyed. A member coroutine would hold only
// `this`.
rt::Task<VoiceCheckResult> TandroVoiceAPI::run(TandroVoiceAPI api) {
    auto url = api.url(false, {});
    if (!url) {
        co_return VoiceCheckResult::Off{};
    }
    try {
        // Awaited before request(), which reads the session with a plain load() and cannot wait
        // for it.
        co_await api.client_->tokens()->preload();
        auto request = api.request(*url);
        if (!request) {
            co_return VoiceCheckResult::Off{};
        }
        request->setHeader("Accept", "application/json");
        // The same 15 seconds limit the request itself and, through withDeadline(), the whole of
        // perform(); they replace the 60 set by request().
        request->timeout = checkSeconds;
        auto shared = APIClient::Shared::of(*api.client_);
        rt::Task<HttpResponse> load =
            APIClient::withDeadline(checkSeconds, APIClient::Shared::perform(shared, std::move(*request)));
        HttpResponse response = co_await std::move(load);
        co_return read(response.status, response.body);
    } catch (...) {
        // Past the deadline, no connection, cancelled: no answer this time.
    }
    co_return VoiceCheckResult::Unknown{};
}

std::shared_ptr<VoiceSocket> TandroVoiceAPI::connect(std::optional<std::string> conversationId,
                                                     VoiceSocketEvents events) {
    QueryItems query{{"surface", surface_}};
    if (conversationId) {
        query.emplace_back("conversationId", *conversationId);
    }
    auto url = this->url(true, query);
    if (!url) {
        return nullptr;
    }
    // The bearer token goes in the clear only to this machine.
    auto parsed = boost::urls::parse_uri(*url);
    // url() has written the scheme itself in lowercase, so comparing with "ws" is enough. A "wss"
    // URL passes with any host.
    if (!parsed || (parsed->scheme() == "ws" && !platform::isLoopbackHost(parsed->encoded_host()))) {
        return nullptr;
    }
    auto request = this->request(*url);
    if (!request) {
        return nullptr;
    }
    // Only the URL and headers carry over from the HTTP request; its timeout does not, hence the
    // separate limits here.
    platform::WebSocketRequest socket{.url = *url,
                                      .headers = request->headers,
                                      .connectTimeout = rt::secs(60),
                                      .handshakeTimeout = rt::secs(60)};
    return URLSessionVoiceSocket::make(*connector_, std::move(socket), std::move(events));
}

} // namespace tandro
