// Inbox wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/inbox/inbox_actions.hpp"
#include "api/wire/inbox/inbox_changes.hpp"
#include "api/wire/inbox/inbox_compose.hpp"
#include "api/wire/inbox/inbox_conversation.hpp"
#include "api/wire/inbox/inbox_list.hpp"
#include "api/wire/inbox/inbox_reply.hpp"
#include "api/wire/inbox/inbox_start.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_inbox) {
    fuzz::wireTypes<InboxListResponse, InboxChangesResponse, InboxConversationResponse, InboxReplyBody,
                    InboxReplyResponse, InboxComposeResponse, InboxStartBody, InboxActionBody>(input);
}
