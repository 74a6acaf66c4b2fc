#pragma once

#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "base/async/task.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>

// The pieces the marketing pages and sheets share.
namespace tandro::marketing_pages {

/// The spinner of a page or sheet that has nothing to show yet, across its whole width.
ui::Node spinner();

/// Starts a sheet's operation from a press, once: while the sheet's own flag holds (from the press until the
/// operation returns, past the reload that follows it) a second press drops its task unstarted. `close` runs
/// when the operation reports success.
void sendOnce(std::shared_ptr<MarketingPagesModel> model, ui::State<bool> inFlight, rt::Task<bool> operation,
              std::function<void()> close);

/// An operation without a result that counts as a success once it has run.
rt::Task<bool> ran(rt::Task<void> operation);

} // namespace tandro::marketing_pages
