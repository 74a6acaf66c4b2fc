#pragma once

#include "api/adapters/token_storing.hpp"
#include "api/client/api_error.hpp"
#include "api/client/endpoint.hpp"
#include "api/client/event_stream.hpp"
#include "api/client/http_message.hpp"
#include "api/client/query_encoder.hpp"
#include "api/client/register_credentials.hpp"
#include "api/client/sse_frame.hpp"
#include "api/client/url_error.hpp"
#include "base/async/task.hpp"
#include "base/async/timeout.hpp"
#include "base/json/json.hpp"
#include "base/log/logger.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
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
    /// The pause between retries and before stream reconnects: seconds in, returns early (without an error)
    /// when the task is cancelled. Callable from any thread.
    using Sleep = std::function<rt::Task<void>(double seconds)>;
    /// A draw from [0, upper], both ends included; the retry jitter comes from here.
    using Random = std::function<double(double upper)>;
    /// The user's preferred language tags, most preferred first.
    using PreferredLanguages = std::function<std::vector<std::string>()>;

    /// `sleep`, `random` and `languages` default to a pause on the runtime's monotonic clock, the system's
    /// random generator and the locale environment.
    APIClient(Configuration configuration, std::shared_ptr<TokenStoring> tokens,
              std::shared_ptr<HttpTransport> session, Sleep sleep = {}, Random random = {},
              PreferredLanguages languages = {});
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

    /// The answer of the endpoint, decoded. Throws APIError, rt::Cancelled, or the encoder's own error.
    template <Endpoint E>
    rt::Task<typename E::Response>
    send(typename E::Body body, std::optional<typename E::Query> query = std::nullopt, PathValues path = {},
         std::optional<std::string> idempotencyKey = std::nullopt,
         std::optional<std::string> org = std::nullopt) const {
        return sendTask<E>(shared_, std::move(body), std::move(query), std::move(path),
                           std::move(idempotencyKey), std::move(org));
    }
    /// The same for endpoints without a body.
    template <Endpoint E>
    requires std::is_same_v<typename E::Body, NoBody> rt::Task<typename E::Response>
    send(std::optional<typename E::Query> query = std::nullopt, PathValues path = {},
         std::optional<std::string> idempotencyKey = std::nullopt,
         std::optional<std::string> org = std::nullopt)
    const {
        return send<E>(NoBody{}, std::move(query), std::move(path), std::move(idempotencyKey),
                       std::move(org));
    }
    /// The bytes of the successful answer, undecoded (possibly empty).
    template <Endpoint E>
    rt::Task<std::string> raw(typename E::Body body, std::optional<typename E::Query> query = std::nullopt,
                              PathValues path = {}, std::optional<std::string> idempotencyKey = std::nullopt,
                              std::optional<std::string> org = std::nullopt) const {
        return rawTask<E>(shared_, std::move(body), std::move(query), std::move(path),
                          std::move(idempotencyKey), std::move(org), std::nullopt);
    }
    /// Sends `data` as the body with `contentType`, and decodes the answer.
    template <Endpoint E>
    requires std::is_same_v<typename E::Body, NoBody> rt::Task<typename E::Response>
    upload(std::string data, std::string contentType, std::optional<typename E::Query> query = std::nullopt,
           PathValues path = {}, std::optional<std::string> idempotencyKey = std::nullopt,
           std::optional<std::string> org = std::nullopt)
    const {
        return uploadTask<E>(shared_, std::move(data), std::move(contentType), std::move(query),
                             std::move(path), std::move(idempotencyKey), std::move(org));
    }

    /// Opens a streaming endpoint and returns at once; every failure arrives through the stream.
    template <Endpoint E>
    std::shared_ptr<EventStream<typename E::Response>>
    events(typename E::Body body, std::optional<typename E::Query> query = std::nullopt, PathValues path = {},
           std::optional<std::string> idempotencyKey = std::nullopt,
           std::optional<std::string> org = std::nullopt,
           std::optional<std::string> lastEventId = std::nullopt,
           std::optional<double> readTimeout = std::nullopt) const {
        using Element = typename E::Response;
        StreamCall call;
        call.info = E::info;
        call.key = chooseKey(E::info, std::move(idempotencyKey));
        call.path = std::move(path);
        call.org = std::move(org);
        call.readTimeout = readTimeout;
        // Encoded in the producer, so that an encoding failure ends the stream instead of the call.
        call.encode = [body = std::move(body), query = std::move(query)](std::optional<std::string>& json,
                                                                         QueryItems& items) {
            if constexpr (!std::is_same_v<typename E::Body, NoBody>) {
                json = json::encode(body);
            }
            items = QueryEncoder::items(query);
        };
        auto shared = shared_;
        return std::make_shared<EventStream<Element>>(
            std::move(lastEventId),
            [shared, call = std::move(call)](std::shared_ptr<LastEventId> cursor,
                                             typename EventStream<Element>::Continuation out) {
                return produceEvents(shared, call, std::move(cursor), [out](const SSEFrame& frame) {
                    if (auto element = decode<Element>(frame)) {
                        out.yield(std::move(*element));
                    }
                });
            });
    }
    /// The same for endpoints without a body (and without an idempotency key of the caller's).
    template <Endpoint E>
    requires std::is_same_v<typename E::Body, NoBody> std::shared_ptr<EventStream<typename E::Response>>
    events(std::optional<typename E::Query> query = std::nullopt, PathValues path = {},
           std::optional<std::string> org = std::nullopt,
           std::optional<std::string> lastEventId = std::nullopt,
           std::optional<double> readTimeout = std::nullopt)
    const {
        return events<E>(NoBody{}, std::move(query), std::move(path), std::nullopt, std::move(org),
                         std::move(lastEventId), readTimeout);
    }

    /// A frame as the element type, or none: the type's decoder sees {"event": name, "data": value}, where
    /// the value is the frame's data read as JSON (any value), or the data as a string when it is not JSON.
    template <class T> static std::optional<T> decode(const SSEFrame& frame) {
        try {
            T out{};
            readFrame(frame, &json::detail::readInto<T>, &out);
            return out;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    /// What `decode` reads a frame from, as JSON text.
    static std::string frameJSON(const SSEFrame& frame);
    /// Hands `read` the value of `frameJSON`, built from the parsed data rather than parsed as a whole, so
    /// that data at the nesting limit is not pushed past it by the wrapping object.
    static void readFrame(const SSEFrame& frame, json::detail::ReadFunction read, void* out);

    /// The request loop: up to `attempts` tries, each under the deadline; returns the answer's bytes.
    [[nodiscard]] rt::Task<std::string> run(HttpRequest request, EndpointInfo info,
                                            std::optional<std::string> key) const;
    /// One load through the transport; URL errors come out mapped (a cancelled task's load as rt::Cancelled).
    [[nodiscard]] rt::Task<HttpResponse> perform(HttpRequest request) const;
    /// Runs `operation` under a time limit of `seconds`: past it the operation is cancelled and
    /// APIError timedOut is thrown; otherwise its own value or error passes through.
    template <class T> static rt::Task<T> withDeadline(double seconds, rt::Task<T> operation) {
        try {
            rt::Task<T> timed = rt::withTimeout(rt::secs(seconds), std::move(operation));
            if constexpr (std::is_void_v<T>) {
                co_await std::move(timed);
                co_return;
            } else {
                T value = co_await std::move(timed);
                co_return value;
            }
        } catch (const rt::TimedOut&) {
        }
        throw APIError(APIError::timedOut{});
    }

    struct Shared;
    struct Upload {
        std::string data;
        std::string contentType;
    };

    /// One streaming call as the producer needs it.
    struct StreamCall {
        EndpointInfo info;
        std::optional<std::string> key;
        PathValues path;
        std::optional<std::string> org;
        std::optional<double> readTimeout;
        std::function<void(std::optional<std::string>& json, QueryItems& items)> encode;
    };
    /// The producer of a stream: connects, reads, dispatches frames, reconnects after transport failures.
    static rt::Task<void> produceEvents(std::shared_ptr<Shared> shared, StreamCall call,
                                        std::shared_ptr<LastEventId> cursor,
                                        std::function<void(const SSEFrame&)> dispatch);

    /// The request built and run, for the generic calls above.
    static rt::Task<std::string> rawCall(std::shared_ptr<Shared> shared, EndpointInfo info,
                                         std::optional<std::string> body, QueryItems query, PathValues path,
                                         std::optional<std::string> key, std::optional<std::string> org,
                                         std::optional<Upload> upload);
    /// Throws APIError::unreadable for an answer that did not decode; logs it when `log` is set.
    [[noreturn]] static void answerDidNotMatch(const Shared& shared, std::string_view name, const char* why,
                                               bool log);

private:
    template <Endpoint E>
    static rt::Task<std::string> rawTask(std::shared_ptr<Shared> shared, typename E::Body body,
                                         std::optional<typename E::Query> query, PathValues path,
                                         std::optional<std::string> idempotencyKey,
                                         std::optional<std::string> org, std::optional<Upload> upload) {
        const EndpointInfo info = E::info;
        std::optional<std::string> key = chooseKey(info, std::move(idempotencyKey));
        std::optional<std::string> json;
        if constexpr (!std::is_same_v<typename E::Body, NoBody>) {
            json = json::encode(body);
        }
        QueryItems items = QueryEncoder::items(query);
        rt::Task<std::string> call =
            rawCall(std::move(shared), info, std::move(json), std::move(items), std::move(path),
                    std::move(key), std::move(org), std::move(upload));
        std::string bytes = co_await std::move(call);
        co_return bytes;
    }

    template <class Response>
    static Response decodeAnswer(const Shared& shared, std::string_view name, const std::string& bytes,
                                 bool log) {
        try {
            return json::decode<Response>(bytes);
        } catch (const json::DecodeError& e) {
            answerDidNotMatch(shared, name, e.what(), log);
        }
    }

    template <Endpoint E>
    static rt::Task<typename E::Response>
    sendTask(std::shared_ptr<Shared> shared, typename E::Body body, std::optional<typename E::Query> query,
             PathValues path, std::optional<std::string> idempotencyKey, std::optional<std::string> org) {
        rt::Task<std::string> call = rawTask<E>(shared, std::move(body), std::move(query), std::move(path),
                                                std::move(idempotencyKey), std::move(org), std::nullopt);
        std::string bytes = co_await std::move(call);
        co_return decodeAnswer<typename E::Response>(*shared, E::info.name, bytes, true);
    }

    template <Endpoint E>
    static rt::Task<typename E::Response>
    uploadTask(std::shared_ptr<Shared> shared, std::string data, std::string contentType,
               std::optional<typename E::Query> query, PathValues path,
               std::optional<std::string> idempotencyKey, std::optional<std::string> org) {
        // Built before the await: g++ 12 mishandles temporaries in an awaited call's arguments.
        std::optional<Upload> upload = Upload{std::move(data), std::move(contentType)};
        rt::Task<std::string> call = rawTask<E>(shared, NoBody{}, std::move(query), std::move(path),
                                                std::move(idempotencyKey), std::move(org), std::move(upload));
        std::string bytes = co_await std::move(call);
        co_return decodeAnswer<typename E::Response>(*shared, E::info.name, bytes, false);
    }

    std::shared_ptr<Shared> shared_;
};

} // namespace tandro
