#pragma once

// The inside of APIClient: its shared state and the request path (building, the retry loop, one load and
// the stream producer). Callers of the client never need this header; the client's own tests use it.

#include "api/client/api_client.hpp"
#include "base/log/logger.hpp"

#include <mutex>

namespace tandro {

/// The client's state, shared with the producers of its event streams so that they never outlive it.
struct APIClient::Shared {
    Shared(Configuration configuration, std::shared_ptr<TokenStoring> tokens,
           std::shared_ptr<HttpTransport> session, Sleep sleep, Random random, PreferredLanguages languages,
           log::Logger log)
        : configuration(std::move(configuration)), tokens(std::move(tokens)), session(std::move(session)),
          sleep(std::move(sleep)), random(std::move(random)), languages(std::move(languages)),
          log(std::move(log)) {}

    /// The state of `client`.
    static const std::shared_ptr<Shared>& of(const APIClient& client) { return client.shared_; }

    const Configuration configuration;
    const std::shared_ptr<TokenStoring> tokens;
    /// The HTTP transport (not the signed-in session, which the token store keeps).
    const std::shared_ptr<HttpTransport> session;
    const Sleep sleep;
    const Random random;
    const PreferredLanguages languages;
    const log::Logger log;
    /// The server's address, parsed once when the client is made; none when it is unusable (every request
    /// then fails with a bad address).
    struct ServerAddress;
    std::shared_ptr<const ServerAddress> server;

    mutable std::mutex lock;
    std::optional<std::string> orgId;
    std::function<void()> onSignedOut;
    std::optional<RegisterCredentials> register_;
    std::function<void(Code)> onRegisterRefused;

    // Serialises sign-outs after refused sessions; never held while a callback runs or across a wait.
    std::mutex signOutLock;
    /// The refused session whose clear is under way (guarded by signOutLock).
    std::optional<std::string> endingToken;

    /// What a request is built from besides its endpoint.
    struct Parts {
        /// The encoded JSON body; none for a NoBody body.
        std::optional<std::string> body{};
        QueryItems query{};
        PathValues path{};
        /// The idempotency key already chosen (chooseKey).
        std::optional<std::string> key{};
        /// The business of this call, in place of `orgId`.
        std::optional<std::string> org{};
        /// The register credentials of this call, in place of `register_`.
        std::optional<RegisterCredentials> credentials{};
    };

    [[nodiscard]] std::string url(const EndpointInfo& info, const PathValues& path,
                                  const QueryItems& query) const;
    [[nodiscard]] std::optional<double> retryWait(const APIError& error, std::int64_t attempt,
                                                  bool repeatable) const;
    /// Builds the whole request; throws APIError (missingPathParameter, unreadable).
    [[nodiscard]] HttpRequest makeRequest(const EndpointInfo& info, const Parts& parts) const;

    rt::Task<void> pause(double seconds) const;
    /// One load through the transport; URL errors come out mapped (a cancelled task's load as rt::Cancelled).
    static rt::Task<HttpResponse> perform(std::shared_ptr<Shared> shared, HttpRequest request);
    /// The request loop: up to `attempts` tries, each under the deadline; returns the answer's bytes.
    /// `ownCredentials`: the request carries register credentials of its own (Options::credentials).
    static rt::Task<std::string> run(std::shared_ptr<Shared> shared, HttpRequest request, EndpointInfo info,
                                     std::optional<std::string> key, bool ownCredentials = false);
    /// The producer of a stream: connects, reads, dispatches frames, reconnects after transport failures.
    static rt::Task<void> produceEvents(std::shared_ptr<Shared> shared,
                                        std::shared_ptr<const StreamCall> call,
                                        std::shared_ptr<LastEventId> cursor,
                                        std::function<void(const SSEFrame&)> dispatch);

    void signOutLocally();
    /// Ends the stored session when it is the one the refused request carried: the store's clear runs off
    /// the calling thread and is awaited, and only then is the sign-out announced.
    static rt::Task<void> signOutAfterRefusal(std::shared_ptr<Shared> shared, std::string refusedToken);
    void fireSignedOut();
};

/// One streaming call as the producer needs it.
struct APIClient::StreamCall {
    EndpointInfo info;
    std::optional<std::string> key;
    PathValues path;
    std::optional<std::string> org;
    std::optional<double> readTimeout;
    Encode encode;
};

} // namespace tandro
