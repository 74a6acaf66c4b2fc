#pragma once

#include "TandroApp/ask/money_confirming.hpp"
#include "TandroApp/ask/proposal.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class APIClient;

/// One question and its answer in an Ask conversation.
struct AskTurn {
    enum class State { failed, sending, streaming, done, stopped };

    std::string id{};
    std::string question{};
    std::vector<std::string> attachmentNames{};
    std::vector<std::string> attachmentIds{};
    std::optional<std::string> turnId{};
    std::string reply{};
    std::vector<std::string> chips{};
    /// The proposals shown as cards.
    std::vector<Proposal> cards{};
    std::vector<std::string> notices{};
    std::vector<std::string> links{};
    std::optional<std::string> replyId{};
    State state = State::sending;
    bool reported = false;

    bool operator==(const AskTurn&) const = default;
};

/// The assistant of one business (or of none). The conversation itself comes with the Ask screen.
class AskModel final : public rt::Observable {
public:
    enum class Gate { needsConsent, unavailable, failed, checking, ready };

    AskModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
             std::shared_ptr<MoneyConfirming> confirm)
        : client_(std::move(client)), org_(std::move(org)), confirm_(std::move(confirm)) {}

    const std::optional<std::string>& org() const { return org_; }

    rt::Prop<Gate> gate{Gate::checking};
    rt::Prop<std::vector<AskTurn>> turns{};
    rt::Prop<std::vector<std::string>> suggestions{};
    /// Seconds without a stream frame after which an answer fails; the longest dictation.
    double idleLimit = 90;
    double listenSeconds = 60;

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::shared_ptr<MoneyConfirming> confirm_;
};

/// The queue of proposals that wait for the owner's OK.
class ApprovalsModel final : public rt::Observable {
public:
    ApprovalsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                   std::shared_ptr<MoneyConfirming> confirm)
        : client_(std::move(client)), org_(std::move(org)), confirm_(std::move(confirm)) {}

    const std::optional<std::string>& org() const { return org_; }

    rt::Prop<std::vector<Proposal>> items{};
    rt::Prop<bool> demo{false};

    /// Shows the proposals as the queue, without calling the service.
    void showDemo(std::vector<Proposal> proposals) {
        demo = true;
        items = std::move(proposals);
    }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::shared_ptr<MoneyConfirming> confirm_;
};

} // namespace tandro
