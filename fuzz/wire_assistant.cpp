// Assistant wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/assistant/ask_answer.hpp"
#include "api/wire/assistant/ask_request.hpp"
#include "api/wire/assistant/conversations.hpp"
#include "api/wire/assistant/pending_memory_status.hpp"
#include "api/wire/assistant/stream_events.hpp"
#include "api/wire/assistant/web_link_feed.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_assistant) {
    fuzz::wireTypes<AssistantAskResponse, AssistantStreamEvent, AssistantAskStreamEvent,
                    AssistantPendingResponse, AssistantFeedResponse, AssistantConversationResponse,
                    AssistantStatusResponse, AssistantAskBody>(input);
}
