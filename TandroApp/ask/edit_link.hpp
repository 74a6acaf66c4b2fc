#pragma once

#include "TandroApp/ask/proposal.hpp"
#include "base/async/task.hpp"
#include "core/problem.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The web page on which `proposal` can be changed before it is approved, or none on any failure (the
/// request, an answer without a readable `url`, or a text that is no URL). Same key within one minute.
rt::Task<std::optional<std::string>> editLink(std::shared_ptr<APIClient> client, Proposal proposal,
                                              std::string org);

/// The note when no edit link came back.
Problem editLinkProblem();

} // namespace tandro
