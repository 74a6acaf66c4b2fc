/*
 * Runs event streams and turns their frames into values. produceEvents keeps a stream going by
 * calling connectAndRead again after a URLError, while a normal end of the body or an error of
 * another type ends the stream. The connections share one constant StreamCall and one cursor,
 * which holds the last event id seen and lets a new connection resume there. readFrame and
 * frameJSON wrap a frame as an object with its event name and data, and both use dataIsJSON to
 * choose between JSON and plain string.
 */
#include "api/client/api_client.hpp"

#include "api/client/api_client_internal.hpp"
#include "api/client/http_transport.hpp"
#include "api/client/sse_parser.hpp"
#include "base/async/task.hpp"
#include "base/json/codec.hpp"

#include <boost/json/monotonic_resource.hpp>

#include <cmath>

namespace tandro {

namespace {

// Whether a frame's data is taken as JSON rather than as a string.
bool dataIsJSON(const SSEFrame& frame) {
    // The parse result is thrown away; only its success matters. Data of 42 or null counts as
    // JSON, while a bare word such as hello does not and is taken as a string.
    try {
        (void)json::Value::parse(frame.data);
        return true;
    } catch (const json::DecodeError&) {
        return false;
    }
}

} // namespace

std::string APIClient::frameJSON(const SSEFrame& frame) {
    // JSON data goes in as it stands, other data as a quoted string: for event "tick", data 3
    // gives {"event":"tick","data":3} and data hi gives {"event":"tick","data":"hi"}.
    const std::string value = dataIsJSON(frame) ? frame.data : json::encode(frame.data);
    return R"({"event":)" + json::encode(frame.event) + R"(,"data":)" + value + "}";
}

void APIClient::readFrame(const SSEFrame& frame, json::detail::ReadFunction read, void* out) {
    namespace bj = boost::json;
    // Declared before the object that allocates from it, so that it is destroyed last. Its memory
    // is released on return, so `read` must copy whatever it keeps into `out`.
    bj::monotonic_resource resource;
    bj::object wrapped(&resource);
    wrapped.emplace("event", bj::string_view(frame.event.data(), frame.event.size()));
    const bj::string_view data(frame.data.data(), frame.data.size());
    wrapped.emplace("data",
                    dataIsJSON(frame) ? json::detail::parseText(frame.data, &resource) : bj::value(data));
    read(bj::value(std::move(wrapped)), out);
}

namespace {

// One connection: the request, the head, and (for a 2xx answer) the body until it ends.
rt::Task<void> connectAndRead(std::shared_ptr<APIClient::Shared> shared,
                              std::shared_ptr<const APIClient::StreamCall> call,
                              std::shared_ptr<LastEventId> cursor,
                              std::function<void(const SSEFrame&)> dispatch) {
    std::optional<std::string> body;
    QueryItems items;
    // Encoded afresh for each connection, since the request consumes the result. An encoder error
    // is not a URLError, so it ends the stream without a reconnect.
    call->encode(body, items);
    rt::Task<void> preload = shared->tokens->preload();
    co_await std::move(preload);
    // Path, key and org are copied out of the shared call, which has to stay unchanged for later
    // connections.
    HttpRequest request = shared->makeRequest(
        call->info, {std::move(body), std::move(items), call->path, call->key, call->org});
    request.setHeader("Accept", "text/event-stream");
    if (call->readTimeout) {
        request.timeout = *call->readTimeout;
    }
    // A resume id that could break the header line is left out rather than sent.
    if (auto id = cursor->get(); id && isSafeHeaderValue(*id)) {
        request.headers.emplace_back("Last-Event-ID", *id);
    }
    // Kept because the request is moved away on the next step, and a 401 must be matched to the
    // token that was sent.
    const auto authorization = request.header("Authorization");

    rt::Task<std::unique_ptr<HttpBodyStream>> open = shared->session->stream(std::move(request));
    std::unique_ptr<HttpBodyStream> stream = co_await std::move(open);
    const auto& head = stream->head();
    if (!isHttpStatus(head.status)) {
        throw APIError(APIError::transport{"not an HTTP answer"});
    }
    if (head.status >= 200 && head.status <= 299) {
        // The frames come parsed where the body arrives (for the application's transport, its I/O thread).
        while (true) {
            rt::Task<std::optional<std::vector<SSEFrame>>> read = stream->nextEvents();
            std::optional<std::vector<SSEFrame>> frames = co_await std::move(read);
            if (!frames) {
                break;
            }
            for (const SSEFrame& frame : *frames) {
                // The cursor moves before the frame is handed on, so a reconnect resumes after it.
                // A frame without an id leaves the cursor alone: after id 7 and then a frame with
                // none, the resume id is still 7.
                if (frame.id) {
                    cursor->set(*frame.id);
                }
                dispatch(frame);
            }
        }
        // A body that ends normally ends the stream; only a URLError leads to a reconnect.
        co_return;
    }
    // The error answer is read to its end first, because serverError needs the whole body.
    std::string errorBody;
    while (true) {
        rt::Task<std::optional<std::string>> read = stream->next();
        std::optional<std::string> piece = co_await std::move(read);
        if (!piece) {
            break;
        }
        errorBody += *piece;
    }
    if (head.status == 401 && authorization && authorization->starts_with("Bearer ")) {
        rt::Task<void> ending = APIClient::Shared::signOutAfterRefusal(shared, authorization->substr(7));
        co_await std::move(ending);
        throw APIError(APIError::signedOut{});
    }
    // This is an APIError, which produceEvents does not catch, so a refusal by the service ends
    // the stream whatever its status.
    throw APIClient::serverError(head, errorBody);
}

} // namespace

std::shared_ptr<const APIClient::StreamCall>
APIClient::streamCall(const EndpointInfo& info, std::optional<std::string> idempotencyKey, PathValues path,
                      std::optional<std::string> org, std::optional<double> readTimeout, Encode encode) {
    // The key is chosen here, outside the reconnect loop, so that a generated one also stays the
    // same for the life of the stream.
    return std::make_shared<const StreamCall>(StreamCall{info, chooseKey(info, std::move(idempotencyKey)),
                                                         std::move(path), std::move(org), readTimeout,
                                                         std::move(encode)});
}

rt::Task<void> APIClient::streamEvents(std::shared_ptr<Shared> shared, std::shared_ptr<const StreamCall> call,
                                       std::shared_ptr<LastEventId> cursor,
                                       std::function<void(const SSEFrame&)> dispatch) {
    return Shared::produceEvents(std::move(shared), std::move(call), std::move(cursor), std::move(dispatch));
}

rt::Task<void> APIClient::Shared::produceEvents(std::shared_ptr<Shared> shared,
                                                std::shared_ptr<const StreamCall> call,
                                                std::shared_ptr<LastEventId> cursor,
                                                std::function<void(const SSEFrame&)> dispatch) {
    // Cancellation noticed here or after the pause ends the producer quietly, without an error.
    if (rt::cancelled()) {
        co_return;
    }
    const auto& config = shared->configuration;
    // Counts reconnects over the whole stream and is not reset by a connection that delivered
    // frames. With the default 3 attempts there are two reconnects, after 0.5 s and 1 s, and the
    // third lost connection is thrown.
    std::int64_t attempt = 0;
    while (true) {
        std::optional<URLError> failure;
        try {
            rt::Task<void> connection = connectAndRead(shared, call, cursor, dispatch);
            co_await std::move(connection);
            co_return;
        } catch (const URLError& e) {
            // Copied out because the pause below is a co_await, which a catch handler may not
            // contain.
            failure = e;
        }
        if (attempt + 1 < config.attempts && !rt::cancelled()) {
            co_await shared->pause(config.backoff * std::pow(2.0, static_cast<double>(attempt)));
            if (rt::cancelled()) {
                co_return;
            }
            ++attempt;
            continue;
        }
        throw map(*failure);
    }
}

} // namespace tandro
