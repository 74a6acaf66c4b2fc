#pragma once

#include "api/client/api_client.hpp"

namespace tandro {

/// The client's state, shared with the producers of its event streams so that they never outlive it.
struct APIClient::Shared {
    Shared(Configuration configuration, std::shared_ptr<TokenStoring> tokens,
           std::shared_ptr<HttpTransport> session, Sleep sleep, Random random, PreferredLanguages languages,
           log::Logger log)
        : configuration(std::move(configuration)), tokens(std::move(tokens)), session(std::move(session)),
          sleep(std::move(sleep)), random(std::move(random)), languages(std::move(languages)),
          log(std::move(log)) {}

    const Configuration configuration;
    const std::shared_ptr<TokenStoring> tokens;
    const std::shared_ptr<HttpTransport> session;
    const Sleep sleep;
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

    rt::Task<void> pause(double seconds) const;
    static rt::Task<HttpResponse> perform(std::shared_ptr<Shared> shared, HttpRequest request);
    static rt::Task<HttpResponse> withDeadline(std::shared_ptr<Shared> shared, double seconds,
                                               HttpRequest request);
    static rt::Task<std::string> run(std::shared_ptr<Shared> shared, HttpRequest request, EndpointInfo info,
                                     std::optional<std::string> key);

    void signOutLocally();
    void signOutAfterRefusal(const std::string& refusedToken);
    void fireSignedOut();
};

} // namespace tandro
