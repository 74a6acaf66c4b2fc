#pragma once

#include "TandroApp/ask/proposal.hpp"
#include "base/async/task.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;
class MoneyConfirming;

enum class Decision { approve, deny, undo };

/// True when `decision` may go out: approving money asks the owner first, everything else needs no one.
rt::Task<bool> ownerAllows(std::shared_ptr<MoneyConfirming> confirm, Proposal proposal, Decision decision);

/// Posts `decision` under its own idempotency key and answers the server's copy of the proposal after it
/// (none when the answer carries none).
/// Throws what the client throws.
rt::Task<std::optional<Proposal>> postDecision(std::shared_ptr<APIClient> client, Proposal proposal,
                                               Decision decision, std::string org);

} // namespace tandro
