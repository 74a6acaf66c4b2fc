#pragma once

#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The bookings of one business. Lists and details come with the Bookings screen.
class BookingsModel final : public rt::Observable {
public:
    /// The booking the demo opens.
    static constexpr std::string_view demoBookingId = "demo-b1";

    BookingsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
        : client_(std::move(client)), org_(std::move(org)) {}

    const std::optional<std::string>& org() const { return org_; }

    rt::Prop<std::optional<std::string>> selectedId{};
    rt::Prop<bool> demo{false};

    void showDemo() { demo = true; }
    /// Opens a booking (none clears the selection).
    rt::Task<void> select(std::optional<std::string> id) {
        selectedId = std::move(id);
        co_return;
    }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
