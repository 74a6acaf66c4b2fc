/*
 * Compiles the codecs for the decision bodies and answers; the ActionRecord codec they carry is
 * compiled in action_record.cpp.
 */
#include "api/wire/assistant/action_decisions.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantApproveBody)
TANDRO_JSON_CODEC(tandro::AssistantDenyBody)
TANDRO_JSON_CODEC(tandro::AssistantUndoBody)
TANDRO_JSON_CODEC(tandro::AssistantApproveResponse)
TANDRO_JSON_CODEC(tandro::AssistantDenyResponse)
TANDRO_JSON_CODEC(tandro::AssistantUndoResponse)
