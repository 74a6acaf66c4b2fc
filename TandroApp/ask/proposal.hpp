#pragma once

#include "api/wire/assistant/action_record.hpp"

namespace tandro {

/// An action the assistant proposes, as the service sends it.
using Proposal = assistant_wire::ActionRecord;

} // namespace tandro
