#include "api/wire/assistant/action_record.hpp"

#include "base/json/codec.hpp"

// The record alone, for readers that pass an action from one answer to another through its JSON form.
TANDRO_JSON_CODEC(tandro::assistant_wire::ActionRecord)
