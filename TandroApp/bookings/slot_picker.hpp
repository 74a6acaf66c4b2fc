#pragma once

#include "TandroApp/bookings/bookings_model.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// A free start time of one service: the next 14 days in a strip and the chosen day's free times under it.
/// The picker owns the day and the times; the chosen time is the sheet's.
struct SlotPicker {
    std::shared_ptr<BookingsModel> model;
    /// The service; none while the sheet has none.
    std::optional<std::string> typeId;
    /// The booking being moved; none for a new one.
    std::optional<std::string> moving;
    ui::Binding<std::optional<BookingsModel::Slot>> chosen;

    ui::Node body(ui::Context& context) const;

    /// The days offered: the start of today in the business's zone and the 13 after it.
    static std::vector<WallTime> days(const BookingsModel& model);
    /// What a fetch is for: "typeId|seconds since 1970 of the day" ("-" without a service). A new one
    /// fetches again; the booking being moved and the chosen time are not part of it.
    static std::string fetchKey(const std::optional<std::string>& typeId, WallTime day);
};

} // namespace tandro
