#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "api/wire/account/device_link.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"
#include "ui/ui.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace tandro {

class APIClient;
class MoneyConfirming;

/// Approving another computer's sign-in from here: looks the request up, approves it only after the device
/// owner confirmed, or refuses it, and reports the outcome. Main thread; owned by its sheet.
class ComputerApprovalModel final : public rt::Observable,
                                    public std::enable_shared_from_this<ComputerApprovalModel> {
public:
    struct State {
        struct asking {
            DeviceLinkResponse request;
            bool operator==(const asking&) const = default;
        };
        struct failed {
            Problem problem;
            bool operator==(const failed&) const = default;
        };
        struct loading {
            bool operator==(const loading&) const = default;
        };
        struct approved {
            bool operator==(const approved&) const = default;
        };
        struct denied {
            bool operator==(const denied&) const = default;
        };
        std::variant<asking, failed, loading, approved, denied> value{loading{}};

        template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
        template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value); }
        bool operator==(const State&) const = default;
    };

    ComputerApprovalModel(std::string code, std::shared_ptr<APIClient> client,
                          std::shared_ptr<MoneyConfirming> confirm);

    rt::Prop<State> state{State{}};
    rt::Prop<bool> busy{false};
    const std::string code;
    const std::shared_ptr<APIClient> client;
    const std::shared_ptr<MoneyConfirming> confirm;

    rt::Task<void> load();
    /// Asks the device owner first; a refusal sends nothing.
    rt::Task<void> approve();
    rt::Task<void> deny();

    /// The notice of a failed call: the service's own message for "not_found" and "conflict".
    static Problem problem(const std::exception_ptr& error);
    /// Where the asking computer is: near a place, and on this phone's connection or another.
    static std::string whereLine(const DeviceLinkResponse& request);

private:
    using Self = std::shared_ptr<ComputerApprovalModel>;
    static rt::Task<void> loadTask(Self self);
    static rt::Task<void> approveTask(Self self);
    static rt::Task<void> answer(Self self, bool approve);

    /// Runs the calls; their failures end in `state`.
    app::ModelCalls calls_;
};

/// The sheet over the signed-in shell that shows the request, Approve and Not me, and the outcome.
struct ComputerApprovalSheet {
    std::shared_ptr<ComputerApprovalModel> model;
    std::function<void()> done{};

    ui::Node body(ui::Context& context) const;

    /// The sheet's size: its column at full width, with room for the request and its buttons.
    static ui::SheetOptions options();
};

} // namespace tandro
