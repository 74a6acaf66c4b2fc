/*
 * Builds two ways of reading a body on top of next(): as event frames, or whole under a size
 * limit. Both pull one piece at a time until next() gives none.
 */
#include "api/client/http_transport.hpp"

#include "base/async/task.hpp"

#include <exception>

namespace tandro {

rt::Task<std::optional<std::vector<SSEFrame>>> HttpBodyStream::nextEvents() {
    std::vector<SSEFrame> frames;
    const SSELineReader::Dispatch collect = [&frames](SSEFrame&& frame) {
        frames.push_back(std::move(frame));
    };
    while (frames.empty()) {
        if (eventsEnded_) {
            co_return std::nullopt;
        }
        rt::Task<std::optional<std::string>> read = next();
        std::optional<std::string> piece = co_await std::move(read);
        if (piece) {
            events_.feed(*piece, collect);
        } else {
            // The last flush may still complete frames, which this call returns; the flag makes
            // the following call answer none without reading again.
            eventsEnded_ = true;
            events_.finish(collect);
        }
    }
    co_return frames;
}

rt::Task<std::optional<HttpResponse>> loadAtMost(std::shared_ptr<HttpTransport> transport,
                                                 HttpRequest request, std::size_t most) {
    HttpResponse answer;
    try {
        auto opening = transport->stream(std::move(request));
        auto stream = co_await std::move(opening);
        answer.status = stream->head().status;
        answer.headers = stream->head().headers;
        // More than 9 characters are refused before parsing, so stoull cannot overflow. The "0" in
        // front makes an empty or non-numeric value count as 0 instead of throwing.
        if (auto length = stream->head().header("Content-Length"))
            if (length->size() > 9 || std::stoull("0" + *length) > most)
                co_return std::nullopt;
        while (true) {
            auto reading = stream->next();
            auto piece = co_await std::move(reading);
            if (!piece)
                break;
            // Checked before appending, so the body never exceeds the limit even without a
            // Content-Length: with `most` 10 and 8 bytes held, 2 more fit and 3 do not.
            if (answer.body.size() + piece->size() > most)
                co_return std::nullopt;
            answer.body += *piece;
        }
    } catch (const rt::Cancelled&) {
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    co_return answer;
}

} // namespace tandro
