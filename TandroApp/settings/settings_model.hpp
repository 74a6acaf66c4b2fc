#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/ask/ask_model.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"
#include "platform/autostart/login_item.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class SettingsSession;

/// The system's login item with the workspace queue its calls run on; made once by the composition root.
struct LoginItems {
    std::shared_ptr<platform::LoginItem> item;
    std::shared_ptr<app::OffMain> workspace;
};

/// The account half of the settings form: the account's deletion, the AI agreement and the answers-only
/// preference in the current business, and opening at login. Main thread only; every operation ends its
/// failures in `problem`; `busy` stays on while a deletion request, a cancel or a change of the agreement
/// and the read after it run.
class SettingsModel final : public rt::Observable,
                            public app::ModelCalls,
                            public std::enable_shared_from_this<SettingsModel> {
public:
    /// The deletion status as the form reads it; every key but `eraseAt` is required.
    struct Deletion {
        struct State {
            /// "scheduled" while an erase is pending.
            std::string status;
            std::optional<std::string> eraseAt;
            bool operator==(const State&) const = default;
        };
        struct Blocker {
            std::string kind;
            std::string message;
            bool operator==(const Blocker&) const = default;
        };

        State deletion;
        std::vector<Blocker> blockers;
        bool canRequest = false;
        bool reauthRequired = false;
        std::int64_t graceDays = 0;
        std::string eraseAtIfRequested;
        bool operator==(const Deletion&) const = default;
    };
    /// The answers-only preference of the assistant's answer about the person.
    struct AISettings {
        struct Me {
            bool answersOnly = false;
            bool operator==(const Me&) const = default;
        };
        Me me;
        bool operator==(const AISettings&) const = default;
    };

    /// Seconds the login item's status read is waited for.
    static constexpr double statusLimit = 3.0;
    /// Seconds a register or unregister is waited for.
    static constexpr double changeLimit = 5.0;

    /// Without `loginItems` opening at login reads as off and cannot be changed. The session makes it and
    /// keeps it, so the model does not keep the session.
    explicit SettingsModel(std::weak_ptr<SettingsSession> session,
                           std::shared_ptr<LoginItems> loginItems = {});

    rt::Prop<std::optional<Deletion>> deletion{};
    rt::Prop<std::optional<AskModel::Consent>> consent{};
    /// The service refused the assistant here (the person's role, or not offered). Only then does an absent
    /// consent mean that Ask is not available: before the first read, or after one that failed, it is
    /// unknown.
    rt::Prop<bool> assistantRefused{false};
    rt::Prop<std::optional<bool>> answersOnly{};
    rt::Prop<bool> openAtLogin{false};
    /// Whether the form's reads have ended once: until then a problem can still come without any input.
    rt::Prop<bool> readOnce{false};
    /// The form's reads are under way, from the load's start to the end of the last of them (the reads
    /// start a turn later, and `loading` falls as the first one ends).
    rt::Prop<bool> reading{false};

    /// Whether a problem can still come without any input: room is kept for it meanwhile.
    bool pending() const { return !readOnce.get() || reading.get() || loading.get() || busy.get(); }

    /// Clears the problem, then reads the deletion, the assistant values and the login item side by side.
    rt::Task<void> load();
    rt::Task<void> loadDeletion();
    rt::Task<void> loadAI();
    rt::Task<void> loadLoginItem();
    rt::Task<void> setAgreed(bool agreed);
    /// Shows the new value at once and puts the old one back when the save fails.
    rt::Task<void> setAnswersOnly(bool on);
    /// Schedules the erase of the account, then signs this computer out.
    rt::Task<void> requestDeletion();
    rt::Task<void> cancelDeletion();
    /// Registers or unregisters the login item, then reads its state again.
    rt::Task<void> setOpenAtLogin(bool on);

private:
    /// The session; a call made after it is gone ends as cancelled.
    [[nodiscard]] std::shared_ptr<SettingsSession> session() const;
    /// A refusal of the assistant in this business (403 or not offered) clears the agreement silently.
    void failAI(std::exception_ptr error);

    std::weak_ptr<SettingsSession> session_;
    std::shared_ptr<LoginItems> loginItems_;
    /// The business the assistant values were read for: another one's are not shown under this one's name.
    std::string aiOrg_;
};

} // namespace tandro
