#pragma once

// The one client through which every feature talks to the service.
//
// A call names its endpoint type (method, path, credentials and retry rules come from there) and passes what
// varies per call as named options, every one of them optional:
//
//     APIClient& api = ...;   // built once in the composition root, handed to every model
//     auto edited = co_await api.send<API::MeNoteEdit>(body, {.path = {{"id", id}}, .org = org});
//     MeResponse me = co_await api.send<API::Me>();                // an endpoint without a body
//     auto notes = co_await api.send<API::MeNoteList>({.query = MeNoteListQuery{...}});
//     std::string bytes = co_await api.raw<API::Me>(NoBody{});     // the answer undecoded
//
// An upload sends the data as the body, unchanged, and decodes the answer:
//
//     auto file = co_await api.upload<API::StudioUpload>(std::move(png), "image/png",
//                                                        {.path = {{"siteId", site}, {"name", "hero.png"}}});
//
// A stream returns at once; its events arrive as they come, and every failure arrives through it:
//
//     auto stream = api.events<API::StudioEvents>({.path = {{"siteId", site}}, .lastEventId = resumeFrom,
//                                                  .readTimeout = 60.0});
//     while (true) {
//         auto event = co_await stream->events().next();   // throws the stream's error
//         if (!event) break;                               // the service ended it
//         ...
//     }
//
// Errors: every failure of the service or of the road to it is an APIError; cancelling the calling task ends
// the call with rt::Cancelled, never an APIError. A refused session has already been cleared when
// `signedOut` arrives.
//
//     try {
//         co_await api.send<API::MeNoteDelete>({.path = {{"id", id}}});
//     } catch (const APIError& e) {
//         if (e.is<APIError::signedOut>()) { ... }   // the session layer shows sign-in
//         problem = e.errorDescription();
//     }
//
// Calls may be made from any task on any executor; the task resumes on its own executor. Building a request
// reads the token store, which answers from memory after its first read (see token_storing.hpp).
// The request path itself (request building, the retry loop, one load, the stream producer) is in
// api_client_internal.hpp.

#include "api/client/api_error.hpp"
#include "api/client/endpoint.hpp"
#include "api/client/event_stream.hpp"
#include "api/client/http_message.hpp"
#include "api/client/query_encoder.hpp"
#include "api/client/register_credentials.hpp"
#include "api/client/sse_frame.hpp"
#include "api/client/token_storing.hpp"
#include "api/client/url_error.hpp"
#include "base/async/task.hpp"
#include "base/async/timeout.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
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

    /// The optional arguments of `send`, `raw` and `upload`.
    template <class Query> struct Options {
        std::optional<Query> query{};
        /// The values of the endpoint's path placeholders.
        PathValues path{};
        /// Sent on any endpoint when given; an idempotent endpoint gets a fresh one otherwise.
        std::optional<std::string> idempotencyKey{};
        /// The business of this call, in place of `orgId` (only on endpoints scoped to a business).
        std::optional<std::string> org{};
        /// The register credentials of this call, in place of `register_()` (a signed-in session still takes
        /// their place). A 401 "operator_required" to such a call concerns its own operator token only and
        /// is not reported to `onRegisterRefused`; "register_removed" still is.
        std::optional<RegisterCredentials> credentials{};
    };
    /// The optional arguments of `events`.
    template <class Query> struct StreamOptions {
        std::optional<Query> query{};
        PathValues path{};
        /// Chosen once: every reconnection of the stream sends the same key.
        std::optional<std::string> idempotencyKey{};
        std::optional<std::string> org{};
        /// The id to resume from.
        std::optional<std::string> lastEventId{};
        /// Seconds of silence after which a connection counts as lost (300 by default).
        std::optional<double> readTimeout{};
    };

    using Code = ErrorEnvelope::ErrorValue::Code;
    /// The pause between retries and before stream reconnects: seconds in, returns early (without an error)
    /// when the task is cancelled. Callable from any thread.
    using Sleep = std::function<rt::Task<void>(double seconds)>;
    /// A draw from [0, upper], both ends included; the retry jitter comes from here.
    using Random = std::function<double(double upper)>;
    /// The user's preferred language tags, most preferred first.
    using PreferredLanguages = std::function<std::vector<std::string>()>;

    /// `session` is the HTTP transport (not the signed-in session, which `tokens` keeps). `sleep`, `random`
    /// and `languages` default to a pause on the runtime's monotonic clock, the system's random generator
    /// and the user's languages (text::preferredLanguages of the process environment).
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

    /// The answer of the endpoint, decoded. Throws APIError, rt::Cancelled, or the encoder's own error.
    template <Endpoint E>
    rt::Task<typename E::Response> send(typename E::Body body,
                                        Options<typename E::Query> options = {}) const {
        return sendTask<E>(shared_, std::move(body), std::move(options));
    }
    /// The same for endpoints without a body.
    template <Endpoint E>
    requires std::is_same_v<typename E::Body, NoBody> rt::Task<typename E::Response>
    send(Options<typename E::Query> options = {})
    const { return send<E>(NoBody{}, std::move(options)); }
    /// The bytes of the successful answer, undecoded (possibly empty).
    template <Endpoint E>
    rt::Task<std::string> raw(typename E::Body body, Options<typename E::Query> options = {}) const {
        return rawTask<E>(shared_, std::move(body), std::move(options), std::nullopt);
    }
    /// Sends `data` as the body with `contentType`, and decodes the answer.
    template <Endpoint E>
    requires std::is_same_v<typename E::Body, NoBody> rt::Task<typename E::Response>
    upload(std::string data, std::string contentType, Options<typename E::Query> options = {})
    const { return uploadTask<E>(shared_, std::move(data), std::move(contentType), std::move(options)); }

    /// Opens a streaming endpoint and returns at once; every failure arrives through the stream.
    template <Endpoint E>
    std::shared_ptr<EventStream<typename E::Response>>
    events(typename E::Body body, StreamOptions<typename E::Query> options = {}) const {
        using Element = typename E::Response;
        // Encoded in the producer, so that an encoding failure ends the stream instead of the call.
        Encode encode = [body = std::move(body), query = std::move(options.query)](
                            std::optional<std::string>& json, QueryItems& items) {
            if constexpr (!std::is_same_v<typename E::Body, NoBody>) {
                json = json::encode(body);
            }
            items = QueryEncoder::items(query);
        };
        auto call = streamCall(E::info, std::move(options.idempotencyKey), std::move(options.path),
                               std::move(options.org), options.readTimeout, std::move(encode));
        return std::make_shared<EventStream<Element>>(
            std::move(options.lastEventId),
            [shared = shared_, call](std::shared_ptr<LastEventId> cursor,
                                     typename EventStream<Element>::Continuation out) {
                return streamEvents(shared, call, std::move(cursor), [out](const SSEFrame& frame) {
                    if (auto element = decode<Element>(frame)) {
                        out.yield(std::move(*element));
                    }
                });
            });
    }
    /// The same for endpoints without a body.
    template <Endpoint E>
    requires std::is_same_v<typename E::Body, NoBody> std::shared_ptr<EventStream<typename E::Response>>
    events(StreamOptions<typename E::Query> options = {})
    const { return events<E>(NoBody{}, std::move(options)); }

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
    /// A description of what `decode` reads a frame as, for logs and tests. Not a text to decode again: it
    /// nests one level deeper than the data, so data at the nesting limit gives a text past it (`readFrame`
    /// builds the value itself for that reason).
    static std::string frameJSON(const SSEFrame& frame);
    /// Hands `read` the value of `frameJSON`, built from the parsed data rather than parsed as a whole, so
    /// that data at the nesting limit is not pushed past it by the wrapping object.
    static void readFrame(const SSEFrame& frame, json::detail::ReadFunction read, void* out);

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
    /// Runs `operation` under a time limit of `seconds`: past it the operation is cancelled and
    /// APIError timedOut is thrown; otherwise its own value or error passes through. The operation runs
    /// within the calling task (no task of its own).
    template <class T> static rt::Task<T> withDeadline(double seconds, rt::Task<T> operation);

    /// The client's state and request path: api_client_internal.hpp.
    struct Shared;
    struct StreamCall;

private:
    struct Upload {
        std::string data;
        std::string contentType;
    };
    using Encode = std::function<void(std::optional<std::string>& json, QueryItems& items)>;

    /// The request built and run, for the calls above.
    static rt::Task<std::string> rawCall(std::shared_ptr<Shared> shared, EndpointInfo info,
                                         std::optional<std::string> body, QueryItems query, PathValues path,
                                         std::optional<std::string> key, std::optional<std::string> org,
                                         std::optional<Upload> upload,
                                         std::optional<RegisterCredentials> credentials);
    /// Throws APIError::unreadable for an answer that did not decode; logs it when `log` is set.
    [[noreturn]] static void answerDidNotMatch(const Shared& shared, std::string_view name, const char* why,
                                               bool log);
    static std::shared_ptr<const StreamCall> streamCall(const EndpointInfo& info,
                                                        std::optional<std::string> idempotencyKey,
                                                        PathValues path, std::optional<std::string> org,
                                                        std::optional<double> readTimeout, Encode encode);
    static rt::Task<void> streamEvents(std::shared_ptr<Shared> shared, std::shared_ptr<const StreamCall> call,
                                       std::shared_ptr<LastEventId> cursor,
                                       std::function<void(const SSEFrame&)> dispatch);

    template <Endpoint E>
    static rt::Task<std::string> rawTask(std::shared_ptr<Shared> shared, typename E::Body body,
                                         Options<typename E::Query> options, std::optional<Upload> upload) {
        const EndpointInfo info = E::info;
        std::optional<std::string> key = chooseKey(info, std::move(options.idempotencyKey));
        std::optional<std::string> json;
        if constexpr (!std::is_same_v<typename E::Body, NoBody>) {
            json = json::encode(body);
        }
        QueryItems items = QueryEncoder::items(options.query);
        rt::Task<std::string> call = rawCall(std::move(shared), info, std::move(json), std::move(items),
                                             std::move(options.path), std::move(key), std::move(options.org),
                                             std::move(upload), std::move(options.credentials));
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
    static rt::Task<typename E::Response> sendTask(std::shared_ptr<Shared> shared, typename E::Body body,
                                                   Options<typename E::Query> options) {
        rt::Task<std::string> call = rawTask<E>(shared, std::move(body), std::move(options), std::nullopt);
        std::string bytes = co_await std::move(call);
        co_return decodeAnswer<typename E::Response>(*shared, E::info.name, bytes, true);
    }

    template <Endpoint E>
    static rt::Task<typename E::Response> uploadTask(std::shared_ptr<Shared> shared, std::string data,
                                                     std::string contentType,
                                                     Options<typename E::Query> options) {
        // Built before the await: g++ 12 mishandles temporaries in an awaited call's arguments.
        std::optional<Upload> upload = Upload{std::move(data), std::move(contentType)};
        rt::Task<std::string> call = rawTask<E>(shared, NoBody{}, std::move(options), std::move(upload));
        std::string bytes = co_await std::move(call);
        co_return decodeAnswer<typename E::Response>(*shared, E::info.name, bytes, false);
    }

    std::shared_ptr<Shared> shared_;
};

template <class T> rt::Task<T> APIClient::withDeadline(double seconds, rt::Task<T> operation) {
    try {
        rt::Task<T> timed = rt::withTimeoutInline(rt::secs(seconds), std::move(operation));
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

} // namespace tandro
