#pragma once

#include "api/client/api_client.hpp"

namespace tandro {

/// The client's state, shared with the producers of its event streams so that they never outlive it.
struct APIClient::Shared {
    Shared(Configuration configuration, std::shared_ptr<TokenStoring> tokens,
           std::shared_ptr<HttpTransport> session, Random random, PreferredLanguages languages,
           log::Logger log)
        : configuration(std::move(configuration)), tokens(std::move(tokens)), session(std::move(session)),
          random(std::move(random)), languages(std::move(languages)), log(std::move(log)) {}

    const Configuration configuration;
    const std::shared_ptr<TokenStoring> tokens;
    const std::shared_ptr<HttpTransport> session;
    const Random random;
    const PreferredLanguages languages;
    const log::Logger log;

    mutable std::mutex lock;
    std::optional<std::string> orgId;
    std::function<void()> onSignedOut;
    std::optional<RegisterCredentials> register_;
    std::function<void(Code)> onRegisterRefused;

    // Serialises sign-outs after refused sessions; never held while a callback runs.
    std::mutex signOutLock;

    [[nodiscard]] std::string url(const EndpointInfo& info, const PathValues& path,
                                  const QueryItems& query) const;
    [[nodiscard]] std::optional<double> retryWait(const APIError& error, std::int64_t attempt,
                                                  bool repeatable) const;
    [[nodiscard]] HttpRequest makeRequest(const EndpointInfo& info, const std::optional<std::string>& body,
                                          const QueryItems& query, const PathValues& path,
                                          const std::optional<std::string>& key,
                                          const std::optional<std::string>& org) const;

    void signOutLocally();
    void signOutAfterRefusal(const std::string& refusedToken);
    void fireSignedOut();
};

} // namespace tandro
