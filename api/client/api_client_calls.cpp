/*
 * Carries a call from its encoded parts to the bytes of a 2xx answer or to one error. rawCall
 * builds the request once, after the token store has been read, and run sends it through perform,
 * under a separate time limit for each try. perform turns the transport's URLError into an
 * APIError or rt::Cancelled, so run bases its retry decisions on APIError alone. A 401 is handled
 * before the retry decision, because it may end the session or have to be reported to the register
 * callback.
 */
#include "api/client/api_client.hpp"

#include "api/client/api_client_internal.hpp"
#include "api/client/contract_names.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/sleep.hpp"
#include "base/async/timeout.hpp"

#include <cmath>

namespace tandro {

namespace {

// Of the failed loads only offline is tried again. A try cut off by its time limit ends the call
// at once, even when the request is repeatable.
bool isRetryableKind(const APIError& error) {
    return error.is<APIError::offline>();
}

// The token this request was built with, which is the one a 401 refuses. The store may hold a
// newer token by the time the answer arrives, so the sign-out is given this value.
std::optional<std::string> bearerToken(const HttpRequest& request) {
    auto header = request.header("Authorization");
    if (!header || !header->starts_with("Bearer ")) {
        return std::nullopt;
    }
    return header->substr(7);
}

} // namespace

rt::Task<void> APIClient::Shared::pause(double seconds) const {
    co_await sleep(seconds);
}

rt::Task<HttpResponse> APIClient::Shared::perform(std::shared_ptr<Shared> shared, HttpRequest request) {
    std::optional<URLError> failure;
    try {
        rt::Task<HttpResponse> load = shared->session->load(std::move(request));
        HttpResponse response = co_await std::move(load);
        if (!isHttpStatus(response.status)) {
            throw APIError(APIError::transport{"not an HTTP answer"});
        }
        co_return response;
    } catch (const URLError& e) {
        failure = e;
    }
    // The transport's cancelled code counts as cancellation only when the calling task was itself
    // cancelled; otherwise it is mapped like other load failures.
    if (failure->code() == URLError::cancelled && rt::cancelled()) {
        throw rt::Cancelled();
    }
    throw map(*failure);
}

rt::Task<std::string> APIClient::Shared::run(std::shared_ptr<Shared> shared, HttpRequest request,
                                             EndpointInfo info, std::optional<std::string> key,
                                             bool ownCredentials) {
    const auto& config = shared->configuration;
    // A request that may change something is repeated after a lost connection only if it carries a
    // key. It is built once, before the loop, so the tries do not differ.
    const bool repeatable = info.method == EndpointInfo::Method::get || key.has_value();
    // The limit applies to one try, not to the call: 45 s by default, 180 s for an upload or
    // download, with the pauses between tries not counted.
    const double budget = (info.upload || info.download) ? config.deadline * 4 : config.deadline;
    const auto bearer = bearerToken(request);
    const bool carriedRegister = request.header(ContractNames::Header::registerDevice).has_value();
    std::int64_t attempt = 1;
    while (true) {
        // The pause returns without an error when the task is cancelled, so this check is what
        // stops the next try from being sent.
        rt::throwIfCancelled();
        std::optional<APIError> loadFailure;
        std::optional<HttpResponse> response;
        try {
            // perform receives a copy, which leaves the request whole for a further try.
            rt::Task<HttpResponse> attemptTask = APIClient::withDeadline(budget, perform(shared, request));
            response = co_await std::move(attemptTask);
        } catch (const APIError& e) {
            // co_await is not allowed inside a catch handler, so the error is copied out and the
            // pause happens below.
            loadFailure = e;
        }
        if (loadFailure) {
            if (isRetryableKind(*loadFailure) && repeatable && attempt < config.attempts) {
                // With the defaults the pauses are 0.5 s after try 1 and 1 s after try 2; a
                // failure of try 3 is thrown.
                co_await shared->pause(config.backoff * std::pow(2.0, static_cast<double>(attempt - 1)));
                ++attempt;
                continue;
            }
            throw *loadFailure;
        }
        if (response->status >= 200 && response->status <= 299) {
            co_return std::move(response->body);
        }
        APIError error = serverError(response->head(), response->body);
        // A refused bearer token is never retried, and the sign-out is awaited first so that the
        // caller sees signedOut only after it has finished.
        if (response->status == 401 && bearer) {
            rt::Task<void> ending = Shared::signOutAfterRefusal(shared, *bearer);
            co_await std::move(ending);
            throw APIError(APIError::signedOut{});
        }
        if (response->status == 401 && carriedRegister) {
            auto code = error.code();
            // A call with its own operator token learns only that this token ended; whoever works the
            // register now is not concerned.
            const bool reported = code && (*code == Code::registerRemoved ||
                                           (*code == Code::operatorRequired && !ownCredentials));
            if (reported) {
                std::function<void(Code)> callback;
                {
                    // The callback is copied under the lock and called outside it, so it may use
                    // the client without blocking on this lock.
                    std::lock_guard guard(shared->lock);
                    callback = shared->onRegisterRefused;
                }
                if (callback) {
                    callback(*code);
                }
            }
        }
        // A register 401 also comes through here: reporting it does not end the call, and the
        // error is thrown once no wait is given.
        auto wait = shared->retryWait(error, attempt, repeatable);
        if (!wait) {
            throw error;
        }
        co_await shared->pause(*wait);
        ++attempt;
    }
}

rt::Task<std::string> APIClient::rawCall(std::shared_ptr<Shared> shared, EndpointInfo info,
                                         std::optional<std::string> body, QueryItems query, PathValues path,
                                         std::optional<std::string> key, std::optional<std::string> org,
                                         std::optional<Upload> upload,
                                         std::optional<RegisterCredentials> credentials) {
    // The token store's first read goes off this thread; afterwards building the request never waits on it.
    rt::Task<void> preload = shared->tokens->preload();
    co_await std::move(preload);
    // key and credentials are copied here because both are needed again below: the key makes the
    // request repeatable, the credentials decide ownCredentials.
    HttpRequest request = shared->makeRequest(
        info, {std::move(body), std::move(query), std::move(path), key, std::move(org), credentials});
    if (upload) {
        // Checked before the value becomes a header line; a bad one fails the call with nothing
        // sent.
        if (!isSafeHeaderValue(upload->contentType)) {
            throw APIError(APIError::unreadable{"bad Content-Type header for " + std::string(info.name)});
        }
        request.body = std::move(upload->data);
        request.setHeader("Content-Type", std::move(upload->contentType));
    }
    // Given credentials count only if the built request really carries the register header, since
    // a signed-in session takes their place. This must be read before the request is moved into
    // run.
    const bool ownCredentials =
        credentials.has_value() && request.header(ContractNames::Header::registerDevice).has_value();
    rt::Task<std::string> loop =
        Shared::run(std::move(shared), std::move(request), info, std::move(key), ownCredentials);
    std::string bytes = co_await std::move(loop);
    co_return bytes;
}

void APIClient::answerDidNotMatch(const Shared& shared, std::string_view name, const char* why, bool log) {
    if (log) {
        shared.log.error("%{public}s: answer didn't match the contract: %{public}s", name, why);
    }
    throw APIError(APIError::unreadable{std::string(name) + ": " + why});
}

} // namespace tandro
