/*
 * Fails live line requests through the returned task.
 */
#include "api/adapters/device_tool_channel.hpp"

namespace tandro {

namespace {
rt::Task<LiveLine> notAvailable() {
    throw APIError(APIError::notAvailable{});
    // Never reached, but makes this a coroutine, so the throw lands in the task.
    co_return LiveLine{};
}
} // namespace

rt::Task<LiveLine> TandroVoiceTransport::liveLine() {
    return notAvailable();
}

} // namespace tandro
