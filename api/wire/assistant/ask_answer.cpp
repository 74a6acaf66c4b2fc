/*
 * Compiles the codec for the whole ask answer; its cards use the one from answer_card.cpp.
 */
#include "api/wire/assistant/ask_answer.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantAskResponse)
