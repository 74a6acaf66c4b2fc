#pragma once

#include "api/adapters/token_storing.hpp"
#include "api/client/api_error.hpp"
#include "api/client/endpoint.hpp"
#include "api/client/http_message.hpp"
#include "api/client/register_credentials.hpp"
#include "api/client/url_error.hpp"
#include "base/log/logger.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

class HttpTransport;

/// Values of the path placeholders, keyed by placeholder name.
using PathValues = std::map<std::string, std::string>;
/// Query items in the order they are sent.
using QueryItems = std::vector<std::pair<std::string, std::string>>;

/// The one client through which every feature talks to the service.
class APIClient final {
public:
    struct Configuration {
        /// Scheme, host, optional port, optional path prefix.
        std::string server;
        std::string userAgent;
        /// Most tries of one request, the first included.
        std::int64_t attempts = 3;
        /// Seconds: base of the exponential retry wait, and the shortest wait after a 429.
        double backoff = 0.5;
        /// Seconds: the longest wait accepted after a 429.
        double longestWait = 8.0;
        /// Seconds: time limit of one attempt (four times as long for uploads and downloads).
        double deadline = 45.0;

        Configuration(std::string server, std::string userAgent)
            : server(std::move(server)), userAgent(std::move(userAgent)) {}
    };

    using Code = ErrorEnvelope::ErrorValue::Code;
    /// A draw from [0, upper], both ends included; the retry jitter comes from here.
    using Random = std::function<double(double upper)>;
    /// The user's preferred language tags, most preferred first.
    using PreferredLanguages = std::function<std::vector<std::string>()>;

    APIClient(Configuration configuration, std::shared_ptr<TokenStoring> tokens,
              std::shared_ptr<HttpTransport> session, Random random = {}, PreferredLanguages languages = {});
    ~APIClient();
    APIClient(const APIClient&) = delete;
    APIClient& operator=(const APIClient&) = delete;

    [[nodiscard]] const Configuration& configuration() const;
    [[nodiscard]] const std::shared_ptr<TokenStoring>& tokens() const;

    [[nodiscard]] std::optional<std::string> orgId() const;
    void setOrgId(std::optional<std::string> id);
    [[nodiscard]] std::function<void()> onSignedOut() const;
    void setOnSignedOut(std::function<void()> callback);
    [[nodiscard]] std::optional<RegisterCredentials> register_() const;
    void setRegister(std::optional<RegisterCredentials> credentials);
    [[nodiscard]] std::function<void(Code)> onRegisterRefused() const;
    void setOnRegisterRefused(std::function<void(Code)> callback);

    [[nodiscard]] bool isSignedIn() const;
    /// Ends the signed-in state on this device without telling the service.
    void signOutLocally();

    /// "KorvanelApp/<version> (<os> <release>; <model>)".
    static std::string userAgent(const std::string& version, const std::string& os,
                                 const std::string& release, const std::string& model);
    /// The Accept-Language value for the user's preferred tags.
    static std::string acceptLanguage(const std::vector<std::string>& preferred);

    /// The request URL; throws APIError (missingPathParameter, unreadable).
    [[nodiscard]] std::string url(const EndpointInfo& info, const PathValues& path,
                                  const QueryItems& query) const;

    /// The error an answer outside 200 to 299 stands for.
    static APIError serverError(const HttpResponseHead& response, std::string_view body);
    /// The error a failed load stands for.
    static APIError map(const URLError& error);

    /// The pause before the next try, or none when the request is not tried again.
    [[nodiscard]] std::optional<double> retryWait(const APIError& error, std::int64_t attempt,
                                                  bool repeatable) const;

    /// The caller's key, else a fresh one for an idempotent endpoint, else none.
    static std::optional<std::string> chooseKey(const EndpointInfo& info, std::optional<std::string> given);

    /// Builds the whole request. `body` is the encoded JSON body, none for a NoBody body.
    [[nodiscard]] HttpRequest makeRequest(const EndpointInfo& info, const std::optional<std::string>& body,
                                          const QueryItems& query, const PathValues& path,
                                          const std::optional<std::string>& key,
                                          const std::optional<std::string>& org) const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace tandro
