#pragma once

#include "TandroVoice/conversation/live_conversation_state.hpp"

namespace tandro::voice {

/// The rule book of a live conversation's phases.
namespace LiveConversation {
/// The state after one event: pure, total, never fails. An event with no meaning in the state gives the
/// state back exactly as it came.
LiveConversationState next(LiveConversationState state, const LiveConversationEvent& event);
} // namespace LiveConversation

} // namespace tandro::voice
