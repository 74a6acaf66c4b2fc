#include "api/client/http_transport.hpp"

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
            eventsEnded_ = true;
            events_.finish(collect);
        }
    }
    co_return frames;
}

} // namespace tandro
