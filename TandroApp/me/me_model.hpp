#pragma once

#include "base/async/time.hpp"
#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The personal space: reminders, notes and the week calendar, behind the person's own key. The screens
/// come with the Me issue.
class MeModel final : public rt::Observable {
public:
    explicit MeModel(std::shared_ptr<APIClient> client) : client_(std::move(client)) {}

    rt::Prop<std::string> noteSearch{}, newReminder{}, gateCode{}, gateEmail{};
    rt::Prop<bool> demo{false};
    /// The moment the demo data are dated from.
    std::optional<rt::WallTime> demoNow{};

    void showDemo(rt::WallTime now) {
        demoNow = now;
        demo = true;
    }

private:
    std::shared_ptr<APIClient> client_;
};

} // namespace tandro
