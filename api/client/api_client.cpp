/*
 * Turns endpoint descriptions into HTTP requests, turns failed responses and transport errors into
 * APIError, and decides whether and how long to wait before a retry. The client is a thin front
 * over Shared, which holds the configuration, the token store and the settings that may change,
 * and which coroutines keep alive through a shared_ptr. `lock` guards the changeable settings and
 * `signOutLock` the ending of a refused session; callbacks are copied out and run with neither
 * held. The server address is parsed once at construction, and a bad one shows only when a URL is
 * built.
 */
#include "api/client/api_client.hpp"

#include "api/client/api_client_internal.hpp"
#include "api/client/contract_names.hpp"
#include "api/client/idempotency_key.hpp"
#include "api/client/url_encoding.hpp"
#include "base/async/sleep.hpp"
#include "base/env/environment.hpp"
#include "base/random/secure_random.hpp"
#include "base/text/locale.hpp"
#include "core/kit_brand.hpp"

#include <boost/beast/http/status.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <charconv>
#include <cmath>

namespace tandro {

namespace {

// Done by hand because std::tolower follows the C locale; bytes outside A to Z stay as they are.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == lowerAscii(prefix);
}

std::vector<std::string> systemPreferredLanguages() {
    return text::preferredLanguages(Environment::process());
}

// Uniform over [0, upper], both ends included, from the system's generator.
double systemRandom(double upper) {
    std::uint64_t bits = 0;
    fillSecureRandom(std::span(reinterpret_cast<std::uint8_t*>(&bits), sizeof bits));
    constexpr std::uint64_t steps = (std::uint64_t{1} << 53);
    // The remainder runs from 0 to 2^53 inclusive, and each of these values is exact as a double.
    // A remainder of 2^53 gives `upper` itself, and 2^52 gives half of it.
    return upper * static_cast<double>(bits % (steps + 1)) / static_cast<double>(steps);
}

rt::Task<void> monotonicPause(double seconds) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    (void)slept; // cut short by cancellation: the caller's next check ends the call
}

// "+5", "-2", "30"; anything else (an HTTP date, "5s") gives nothing.
std::optional<std::int64_t> parseRetryAfter(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Checked before the conversion because from_chars would stop at the "s" of "5s" and still
    // report success.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    // from_chars understands a leading '-' but not a '+', so the sign is taken off and only a
    // minus put back.
    std::string signedText = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // Reached by digits that overflow 64 bits, such as twenty nines; they count as no value.
    if (ec != std::errc() || end != signedText.data() + signedText.size()) {
        return std::nullopt;
    }
    return value;
}

std::string reasonPhrase(std::int64_t status) {
    if (status < 0 || status > 999) {
        return "server error";
    }
    auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
    // Beast answers an unknown status with a text in angle brackets, which must not reach a
    // message: 404 gives "not found", 299 gives "server error".
    if (reason.empty() || reason.front() == '<') {
        return "server error";
    }
    return lowerAscii(std::string_view(reason.data(), reason.size()));
}

// The error names the header and the endpoint but leaves out the value, which may be a token.
void requireSafeHeader(const EndpointInfo& info, std::string_view header, std::string_view value) {
    if (!isSafeHeaderValue(value)) {
        throw APIError(
            APIError::unreadable{"bad " + std::string(header) + " header for " + std::string(info.name)});
    }
}

} // namespace

struct APIClient::Shared::ServerAddress {
    // Without its fragment; its path (the prefix of every endpoint's) without a final '/'.
    boost::urls::url url;
    std::string prefix;

    static std::shared_ptr<const ServerAddress> parse(const std::string& server) {
        auto parsed = boost::urls::parse_uri(server);
        // parse_uri() demands a scheme; a host is required too, and a user name or password in the
        // address is refused. Null marks a bad address, which Shared::url() later reports.
        if (!parsed || parsed->has_userinfo() || !parsed->has_authority() || parsed->host().empty()) {
            return nullptr;
        }
        auto address = std::make_shared<ServerAddress>();
        address->url = *parsed;
        address->url.remove_fragment();
        address->prefix = std::string(address->url.encoded_path());
        if (!address->prefix.empty() && address->prefix.back() == '/') {
            address->prefix.pop_back();
        }
        return address;
    }
};

// An empty `sleep`, `random` or `languages` function falls back to the real one, so a caller can
// replace just those it wants to control.
APIClient::APIClient(Configuration configuration, std::shared_ptr<TokenStoring> tokens,
                     std::shared_ptr<HttpTransport> session, Sleep sleep, Random random,
                     PreferredLanguages languages)
    : shared_(std::make_shared<Shared>(std::move(configuration), std::move(tokens), std::move(session),
                                       sleep ? std::move(sleep) : Sleep(&monotonicPause),
                                       random ? std::move(random) : Random(&systemRandom),
                                       languages ? std::move(languages)
                                                 : PreferredLanguages(&systemPreferredLanguages),
                                       log::Logger(KitBrand::current().id, "api"))) {
    // Parsed from the stored copy, as the parameter has been moved from by now. A bad address
    // leaves `server` null instead of throwing here.
    shared_->server = Shared::ServerAddress::parse(shared_->configuration.server);
}

APIClient::~APIClient() = default;

const APIClient::Configuration& APIClient::configuration() const {
    return shared_->configuration;
}
const std::shared_ptr<TokenStoring>& APIClient::tokens() const {
    return shared_->tokens;
}

std::optional<std::string> APIClient::orgId() const {
    // The value is copied under the lock and returned as a copy, since another thread may replace
    // it at any moment. The other getters of changeable settings do the same.
    std::lock_guard lock(shared_->lock);
    return shared_->orgId;
}
void APIClient::setOrgId(std::optional<std::string> id) {
    std::lock_guard lock(shared_->lock);
    shared_->orgId = std::move(id);
}
std::function<void()> APIClient::onSignedOut() const {
    std::lock_guard lock(shared_->lock);
    return shared_->onSignedOut;
}
void APIClient::setOnSignedOut(std::function<void()> callback) {
    // Declared before the lock so that it is destroyed after the unlock: destroying the old
    // callback may release captured objects whose destructors call back into this client.
    std::function<void()> old;
    std::lock_guard lock(shared_->lock);
    old = std::exchange(shared_->onSignedOut, std::move(callback));
}
std::optional<RegisterCredentials> APIClient::register_() const {
    std::lock_guard lock(shared_->lock);
    return shared_->register_;
}
void APIClient::setRegister(std::optional<RegisterCredentials> credentials) {
    std::lock_guard lock(shared_->lock);
    shared_->register_ = std::move(credentials);
}
std::function<void(APIClient::Code)> APIClient::onRegisterRefused() const {
    std::lock_guard lock(shared_->lock);
    return shared_->onRegisterRefused;
}
void APIClient::setOnRegisterRefused(std::function<void(Code)> callback) {
    // Outlives the lock for the same reason as in setOnSignedOut().
    std::function<void(Code)> old;
    std::lock_guard lock(shared_->lock);
    old = std::exchange(shared_->onRegisterRefused, std::move(callback));
}

bool APIClient::isSignedIn() const {
    return shared_->tokens->load().has_value();
}

void APIClient::signOutLocally() {
    shared_->signOutLocally();
}

void APIClient::Shared::signOutLocally() {
    // Loaded before the clear, because afterwards nothing tells whether there was a session.
    // Signing out twice therefore calls the callback once.
    auto stored = tokens->load();
    tokens->clear();
    if (stored) {
        fireSignedOut();
    }
}

void APIClient::Shared::fireSignedOut() {
    std::function<void()> callback;
    {
        std::lock_guard guard(lock);
        // Copied under the lock and called without it, so the callback may use the client's
        // getters and setters; `lock` is not recursive.
        callback = onSignedOut;
    }
    if (callback) {
        callback();
    }
}

// Both parameters are taken by value, because they must outlive the suspension while the store is
// being cleared.
rt::Task<void> APIClient::Shared::signOutAfterRefusal(std::shared_ptr<Shared> shared,
                                                      std::string refusedToken) {
    // Only the session the refused request carried is ended: a newer sign-in that stored another token while
    // the request was under way survives, and of several refusals of one session only the first signs out.
    {
        std::lock_guard guard(shared->signOutLock);
        auto stored = shared->tokens->load();
        if (!stored || stored->token != refusedToken || shared->endingToken == refusedToken) {
            co_return;
        }
        // The mutex cannot be held across the co_await below, since the coroutine may resume on
        // another thread. This mark stands in for it: until the clear is done, load() may still
        // return the old token, and a second refusal would pass the first two tests.
        shared->endingToken = refusedToken;
    }
    // The keychain refuses its blocking calls on the main queue: the clear goes to the store's own queue.
    rt::Task<void> clearing = shared->tokens->clearOffMain();
    co_await std::move(clearing);
    {
        std::lock_guard guard(shared->signOutLock);
        shared->endingToken.reset();
    }
    shared->fireSignedOut();
}

std::string APIClient::userAgent(const std::string& version, const std::string& os,
                                 const std::string& release, const std::string& model) {
    return "KorvanelApp/" + version + " (" + os + " " + release + "; " + model + ")";
}

// Keeps the first tag of each supported language in order of preference, with its region, and adds
// "en" if no English tag is there. For "fr-CA", "es", "fr", "de-DE", the "es" is unsupported and
// "fr" already covered, giving "fr-CA, de-DE;q=0.9, en;q=0.8".
std::string APIClient::acceptLanguage(const std::vector<std::string>& preferred) {
    static const std::vector<std::string> supported = {"en", "fr", "de"};
    std::vector<std::string> tags;
    auto listed = [&](std::string_view code) {
        return std::any_of(tags.begin(), tags.end(),
                           [&](const auto& t) { return startsWithIgnoringCase(t, code); });
    };
    for (const auto& tag : preferred) {
        std::string code = lowerAscii(std::string_view(tag).substr(0, 2));
        if (std::find(supported.begin(), supported.end(), code) != supported.end() && !listed(code)) {
            tags.push_back(tag);
        }
    }
    if (!listed("en")) {
        tags.emplace_back("en");
    }
    std::string out;
    for (std::size_t j = 0; j < tags.size(); ++j) {
        if (j > 0) {
            // to_chars, not printf: the application's numeric locale may write "0,9".
            char weight[16];
            // One tag at most is kept per supported language, so three weights at most are
            // written, down to 0.8, and the 0.1 floor is not reached. A text like "0.9" always
            // fits the buffer, so the error code needs no check.
            auto written =
                std::to_chars(weight, weight + sizeof weight,
                              std::max(1.0 - 0.1 * static_cast<double>(j), 0.1), std::chars_format::fixed, 1);
            out += ", " + tags[j] + ";q=" + std::string(weight, written.ptr);
        } else {
            out += tags[j];
        }
    }
    return out;
}

std::string APIClient::url(const EndpointInfo& info, const PathValues& path, const QueryItems& query) const {
    return shared_->url(info, path, query);
}

std::optional<double> APIClient::retryWait(const APIError& error, std::int64_t attempt,
                                           bool repeatable) const {
    return shared_->retryWait(error, attempt, repeatable);
}

std::string APIClient::Shared::url(const EndpointInfo& info, const PathValues& path,
                                   const QueryItems& query) const {
    std::string filled = info.fillPath(path);
    // The constructor accepts a bad address, so every use of `server` has to test for null.
    if (!server) {
        throw APIError(APIError::unreadable{"bad address for " + std::string(info.name)});
    }
    boost::urls::url url(server->url);
    auto setPath = url.set_encoded_path(server->prefix + std::string(ContractNames::base) + "/" + filled);
    (void)setPath;
    if (!query.empty()) {
        std::string text;
        for (const auto& [name, value] : query) {
            if (!text.empty()) {
                text += '&';
            }
            // set_encoded_query() expects text that is already percent-encoded, so names and
            // values are encoded one by one before '=' and '&' join them.
            text += percentEncode(name, urlQueryValueAllowed()) + "=" +
                    percentEncode(value, urlQueryValueAllowed());
        }
        url.set_encoded_query(text);
    }
    return std::string(url.buffer());
}

// The sources are tried in order: 501 means not available whatever the body says, then comes the
// service's own error envelope, then the bare status. The wait in the envelope wins over
// Retry-After, which only fills a gap.
APIError APIClient::serverError(const HttpResponseHead& response, std::string_view body) {
    if (response.status == 501) {
        return APIError(APIError::notAvailable{});
    }
    std::optional<std::int64_t> headerRetry;
    if (auto header = response.header("Retry-After")) {
        headerRetry = parseRetryAfter(*header);
    }
    if (auto envelope = ErrorEnvelope::decode(body)) {
        auto& e = envelope->error;
        return APIError(APIError::server{response.status, e.code, e.message,
                                         e.retryAfterSeconds ? e.retryAfterSeconds : headerRetry, e.field});
    }
    // For a body that is no envelope. A 429 with an HTML page and "Retry-After: 30" becomes
    // rateLimited, "too many requests", 30 seconds.
    Code code = response.status == 429   ? Code::rateLimited
                : response.status == 401 ? Code::unauthorized
                                         : Code::failed;
    return APIError(
        APIError::server{response.status, code, reasonPhrase(response.status), headerRetry, std::nullopt});
}

// A host that cannot be found or reached counts as offline too, not just a missing network. Codes
// without a case of their own survive as text in the transport error.
APIError APIClient::map(const URLError& error) {
    switch (error.code()) {
    case URLError::notConnectedToInternet:
    case URLError::networkConnectionLost:
    case URLError::cannotConnectToHost:
    case URLError::cannotFindHost:
    case URLError::dnsLookupFailed:
    case URLError::dataNotAllowed:
    case URLError::internationalRoamingOff:
        return APIError(APIError::offline{});
    case URLError::timedOut:
        return APIError(APIError::timedOut{});
    default:
        return APIError(APIError::transport{std::to_string(error.code())});
    }
}

// Gives the seconds to wait, or none to give up. Attempts count from 1, so with `attempts` at 3
// the third failure is final.
std::optional<double> APIClient::Shared::retryWait(const APIError& error, std::int64_t attempt,
                                                   bool repeatable) const {
    const auto& config = configuration;
    if (attempt >= config.attempts) {
        return std::nullopt;
    }
    // Only errors carrying a server status are retried; offline, timed out, transport and not
    // available end the call at once.
    const auto* server = std::get_if<APIError::server>(&error.value());
    if (server == nullptr) {
        return std::nullopt;
    }
    // Doubles with each attempt: a backoff of 0.5 gives 0.5, 1 and 2 seconds.
    double exponential = config.backoff * std::pow(2.0, static_cast<double>(attempt - 1));
    // A 429 is retried even when the call is not repeatable, unlike the 5xx case below.
    if (server->status == 429) {
        double seconds = server->retryAfterSeconds ? static_cast<double>(*server->retryAfterSeconds)
                                                   : std::trunc(exponential);
        // A wait beyond the limit gives up instead of being shortened, as asking sooner than the
        // server allows would only be refused again.
        if (seconds > config.longestWait) {
            return std::nullopt;
        }
        // The floor covers a Retry-After of 0 or below, which parseRetryAfter() lets through, and
        // a truncated backoff: 0.5 becomes 0 above and 0.5 again here.
        return std::max(seconds, config.backoff);
    }
    // After a 5xx the server may already have acted on the request, so only calls marked
    // repeatable are sent again.
    if (server->status >= 500 && repeatable) {
        // The random extra of up to a quarter second keeps clients that failed together from
        // returning together.
        return exponential + random(0.25);
    }
    return std::nullopt;
}

// A given key wins, even for an endpoint not marked idempotent. makeRequest() merely copies the
// key from Parts, so requests built from the same Parts share it.
std::optional<std::string> APIClient::chooseKey(const EndpointInfo& info, std::optional<std::string> given) {
    if (given) {
        return given;
    }
    if (info.idempotent) {
        return IdempotencyKey::make();
    }
    return std::nullopt;
}

// Reads token, languages, business and register credentials when called, so a request built later
// picks up a newer session. Throws when the address or a header value is bad.
HttpRequest APIClient::Shared::makeRequest(const EndpointInfo& info, const Parts& parts) const {
    const auto& config = configuration;
    HttpRequest request;
    request.url = url(info, parts.path, parts.query);
    request.method = std::string(rawValue(info.method));
    request.timeout = info.stream ? 300.0 : 30.0;

    // Each header goes through this check, so a bad value throws instead of being sent.
    auto add = [&](std::string_view name, std::string value) {
        requireSafeHeader(info, name, value);
        request.headers.emplace_back(std::string(name), std::move(value));
    };
    add("Accept", "application/json");
    add("User-Agent", config.userAgent);
    add("Accept-Language", acceptLanguage(languages()));
    add(ContractNames::Header::device, tokens->deviceId());
    if (info.auth != EndpointInfo::Auth::public_) {
        // A stored session comes before register credentials, which are used only without one and
        // only where the endpoint accepts them. With neither, the request goes out with no
        // authorization and the service decides.
        if (auto session = tokens->load()) {
            add(ContractNames::Header::authorization, "Bearer " + session->token);
        } else if (acceptsRegister(info.auth)) {
            std::optional<RegisterCredentials> credentials = parts.credentials;
            if (!credentials) {
                // Credentials given for this call win over the client's. The lock covers only the
                // copy, so it is not held while headers are added, which can throw.
                std::lock_guard guard(lock);
                credentials = register_;
            }
            if (credentials) {
                add(ContractNames::Header::registerDevice, credentials->deviceToken);
                if (credentials->operatorToken) {
                    add(ContractNames::Header::registerOperator, *credentials->operatorToken);
                }
            }
        }
    }
    if (info.org) {
        std::optional<std::string> business = parts.org;
        if (!business) {
            std::lock_guard guard(lock);
            business = orgId;
        }
        if (business) {
            add(ContractNames::Header::org, *business);
        }
    }
    if (parts.key) {
        add(ContractNames::Header::idempotencyKey, *parts.key);
    }
    if (parts.body) {
        add("Content-Type", "application/json");
        request.body = *parts.body;
    } else if (info.method != EndpointInfo::Method::get && info.method != EndpointInfo::Method::delete_) {
        add("Content-Type", "application/json");
        request.body = "{}";
    }
    return request;
}

} // namespace tandro
