#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "api/wire/inbox/inbox_compose.hpp"
#include "api/wire/inbox/inbox_people.hpp"
#include "api/wire/inbox/inbox_start.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class APIClient;

/// One new outgoing message while the new-message sheet shows it: the recipient (a person found by
/// search, or a typed address), the ways the service offers to reach them, the channel and sender, the
/// subject and body, and the send. Main thread only; every call goes through the runner, whose `problem`
/// the sheet shows. The ways always belong to the recipient shown: an answer for an earlier one is dropped.
class ComposeModel final : public rt::Observable, public app::ModelCalls {
public:
    using Person = InboxPeopleResponse::PeopleItem;
    using Ways = InboxComposeResponse;
    using Channel = InboxStartBody::Channel;

    ComposeModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    /// Identifies the sheet shown for this model.
    const std::string id;

    rt::Prop<std::string> to{};
    rt::Prop<std::vector<Person>> people{};
    rt::Prop<std::optional<Person>> picked{};
    rt::Prop<std::optional<Ways>> ways{};
    rt::Prop<Channel> channel{Channel(Channel::email)};
    rt::Prop<std::optional<std::string>> fromId{};
    rt::Prop<std::string> subject{};
    rt::Prop<std::string> body{};
    rt::Prop<bool> sending{false};
    /// The thread the send started.
    rt::Prop<std::optional<std::string>> sentThread{};

    const std::optional<std::string>& org() const { return org_; }

    /// Matches for `to` (two characters or more, no one picked); a late answer for an older text is dropped.
    rt::Task<void> search();
    rt::Task<void> pick(Person person);
    rt::Task<void> useTyped();
    /// Drops the recipient and its ways; the subject and body stay.
    void clear();

    /// The address of the chosen channel among the ways.
    [[nodiscard]] std::optional<std::string> address() const;
    [[nodiscard]] bool canText() const;
    [[nodiscard]] bool canEmail() const;
    [[nodiscard]] bool ready() const;
    rt::Task<void> send();

private:
    rt::Task<void> loadWays(InboxComposeQuery query);
    [[nodiscard]] bool offers(std::string_view channel) const;

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    /// Counts the recipients chosen, so that ways asked for an earlier one are dropped.
    std::uint64_t recipient_ = 0;
};

} // namespace tandro
