#pragma once

#include "api/wire/inbox/inbox_list.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class APIClient;

/// The views of the inbox, in menu order; the raw value is the list query's `view`.
enum class InboxShown { inbox, reply, drafts, mine, waiting, snoozed, sent, done, updates };

/// The inbox of one business. The list, conversations and replies come with the Inbox screen.
class InboxModel final : public rt::Observable {
public:
    InboxModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
        : client_(std::move(client)), org_(std::move(org)) {}

    const std::optional<std::string>& org() const { return org_; }

    /// The counts of the last list answer; none until a list has loaded.
    rt::Prop<std::optional<InboxListResponse::Counts>> counts{};
    /// The view shown.
    rt::Prop<InboxShown> shown{InboxShown::inbox};
    /// The open conversation.
    rt::Prop<std::optional<std::string>> selected{};
    rt::Prop<bool> canReply{true};
    rt::Prop<std::string> search{};
    rt::Prop<std::optional<Problem>> problem{};
    rt::Prop<bool> demo{false};

    /// Shows the given list as demo data; no request.
    void showDemo(const InboxListResponse& list) {
        demo = true;
        counts = list.counts;
    }

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

/// The built-in demo inbox.
struct InboxDemo {
    /// The fixed conversation the demo opens.
    static constexpr std::string_view conversationId = "demo-c1";
    /// None when the built-in list cannot be read.
    static std::optional<InboxListResponse> list();
};

} // namespace tandro
