#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/ask/decision.hpp"
#include "TandroApp/ask/proposal.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tandro {

class APIClient;

/// The queue of one business's proposals that wait for the owner's OK ("Needs your OK"). Read from the
/// service only on demand; a decision replaces its proposal in place from the service's answer. Main thread
/// only; every call goes through the runner (`app::ModelCalls`: `loading`, `busy`, `problem`). Whoever
/// starts one of its tasks keeps the model alive while it runs.
class ApprovalsModel final : public rt::Observable, public app::ModelCalls {
public:
    /// `openLink` opens a web link in the browser (the edit links); may be missing.
    ApprovalsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                   std::shared_ptr<MoneyConfirming> confirm, std::function<void(std::string)> openLink = {});

    /// Every proposal of the last load, decided ones included with their new status.
    rt::Prop<std::vector<Proposal>> items{};
    /// A load (or the demo, or the no-business shortcut) has ended at least once.
    rt::Prop<bool> loaded{false};
    rt::Prop<std::set<std::string>> deciding{};
    rt::Prop<bool> demo{false};

    [[nodiscard]] const std::optional<std::string>& org() const { return org_; }
    /// The pending proposals of `items`, in order.
    [[nodiscard]] std::vector<Proposal> waiting() const;

    rt::Task<void> load();
    rt::Task<void> approve(Proposal proposal);
    rt::Task<void> deny(Proposal proposal);
    rt::Task<void> edit(Proposal proposal);
    /// Fills the queue without the service; load, approve and deny do nothing afterwards.
    void showDemo(std::vector<Proposal> proposals);

protected:
    /// A queue the service does not offer reads as empty.
    bool refused(const APIError& error, app::Call call) override;

private:
    rt::Task<std::vector<Proposal>> pending(std::string org);
    rt::Task<void> decide(Proposal proposal, Decision decision);

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::shared_ptr<MoneyConfirming> confirm_;
    std::function<void(std::string)> openLink_;
};

} // namespace tandro
