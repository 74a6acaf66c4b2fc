/*
 * Builds the shared spinner and runs a sheet's operation under the sheet's own flag: sendOnce sets
 * the flag and starts closeWhen, which awaits the result, clears the flag and closes on success.
 */
#include "TandroApp/marketing/pages/page_parts.hpp"

#include "TandroApp/app/keep_alive.hpp"

#include <utility>

namespace tandro::marketing_pages {

namespace {

rt::Task<void> closeWhen(rt::Task<bool> operation, ui::State<bool> inFlight, std::function<void()> close) {
    const bool went = co_await std::move(operation);
    // Cleared before the result is looked at, so a failed operation leaves the sheet open with its
    // buttons usable again.
    inFlight.set(false);
    if (went && close)
        close();
}

} // namespace

ui::Node spinner() {
    ui::Node spinning = ui::Spinner();
    spinning.frame(ui::FrameSpec{.maxWidth = ui::infinity});
    return spinning;
}

void sendOnce(std::shared_ptr<MarketingPagesModel> model, ui::State<bool> inFlight, rt::Task<bool> operation,
              std::function<void()> close) {
    if (*inFlight)
        return;
    inFlight.set(true);
    app::start(std::move(model), closeWhen(std::move(operation), inFlight, std::move(close)));
}

rt::Task<bool> ran(rt::Task<void> operation) {
    co_await std::move(operation);
    co_return true;
}

} // namespace tandro::marketing_pages
