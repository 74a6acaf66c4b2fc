#include "api/wire/assistant/answer_card.hpp"

#include "base/json/codec.hpp"

// The union alone, for readers that take a card out of its answer (through its JSON form).
TANDRO_JSON_CODEC(tandro::assistant_wire::Card)
