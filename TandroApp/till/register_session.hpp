#pragma once

// This computer as a shop register shared by a business's people: paired once with a code, it reads its
// context and people, stays locked until someone signs in with a PIN, lets a manager approve a first PIN,
// locks by hand, after a sale and when idle, and keeps its own lock settings. No screen opens it yet.

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/cards/till_org.hpp"
#include "api/adapters/register_key_storing.hpp"
#include "api/client/api_error.hpp"
#include "api/wire/till/register.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

class APIClient;

/// The rules of a register pairing code.
struct PairingCode {
    static constexpr std::size_t length = 8;

    /// Upper-cased in full (ß is SS), only A-Z and 0-9 kept, at most `length` of them.
    static std::string clean(std::string_view text);
    /// The cleaned code shown as "ABCD-EFGH" (shorter codes shown as far as they go).
    static std::string format(std::string_view text);
    /// The code a scanned text carries: a URL's "code" item, else the text itself; none unless 8 long.
    static std::optional<std::string> fromScan(std::string_view text);
};

/// The rules of an operator's PIN.
struct Pin {
    static constexpr std::size_t min = 4;
    static constexpr std::size_t max = 6;

    static bool isValid(std::string_view text);
};

/// Why the register locked last.
enum class LockReason { manual, afterSale, idle, ended };

using RegisterPerson = RegisterPeopleResponse::PeopleItem;

namespace lock_stage {
/// The PIN pad of a person who has a PIN.
struct Pin {
    RegisterPerson person;
    bool operator==(const Pin&) const = default;
};
/// A person choosing a first PIN; `first` holds the first entry while it is typed again.
struct ChoosePin {
    RegisterPerson person;
    std::optional<std::string> first;
    bool operator==(const ChoosePin&) const = default;
};
/// The people tiles.
struct Tiles {
    bool operator==(const Tiles&) const = default;
};
} // namespace lock_stage

/// What the lock screen shows.
using LockStage = std::variant<lock_stage::Pin, lock_stage::ChoosePin, lock_stage::Tiles>;

/// The person signed in at the register.
struct RegisterOperator {
    RegisterPerson person;
    std::string token;
    WallTime expiresAt;
    RegisterUnlockResponse::Can can;

    bool operator==(const RegisterOperator&) const = default;
};

/// A manager's approval typed on the register.
struct ManagerApproval {
    std::string title;
    std::vector<RegisterPerson> approvers;
    /// The id of the chosen approver.
    std::optional<std::string> selected;
    std::string pin;
    bool busy = false;
    std::optional<std::string> error;

    ManagerApproval() = default;
    /// Selects the only approver, else the first manager, else the first approver.
    ManagerApproval(std::string title, std::vector<RegisterPerson> approvers);

    bool operator==(const ManagerApproval&) const = default;

    /// The entry of `approvers` named by `selected`.
    std::optional<RegisterPerson> approver() const;

    // The keys of a pad, the same on the register's and the till's. Each does nothing while the pad is
    // closed; typing waits while it is busy.
    using Pad = rt::Prop<std::optional<ManagerApproval>>;
    /// Chooses the approver and clears the PIN and the error.
    static void select(Pad& pad, const RegisterPerson& person);
    /// Appends a digit ("0" to "9") to a PIN shorter than its longest and clears the error.
    static void digit(Pad& pad, char c);
    static void backspace(Pad& pad);
    /// A refused approval: not busy, the PIN cleared, the words under the pad.
    static void refused(Pad& pad, std::string words);
};

/// The shop-register session of this device. Main thread only; made with `make`.
class RegisterSession final : public rt::Observable, public std::enable_shared_from_this<RegisterSession> {
public:
    enum class Phase { starting, unpaired, opening, locked, unlocked };
    using Clock = std::function<WallTime()>;
    using Code = ErrorEnvelope::ErrorValue::Code;

    /// Takes over the client's register credentials, business and refusal handler. An instant store's
    /// pairing is applied at once; `keychain` runs the other stores' blocking calls.
    static std::shared_ptr<RegisterSession> make(std::shared_ptr<APIClient> client,
                                                 std::shared_ptr<RegisterKeyStoring> store, Clock now,
                                                 std::shared_ptr<app::OffMain> keychain);

    // The observed state.
    rt::Prop<Phase> phase{Phase::starting};
    rt::Prop<std::optional<RegisterPairing>> pairing;
    rt::Prop<std::optional<RegisterContextResponse>> context;
    rt::Prop<std::optional<TillOrg>> org;
    rt::Prop<std::optional<RegisterSettingsResponse>> settings;
    rt::Prop<std::optional<RegisterOperator>> seller;
    rt::Prop<std::optional<LockReason>> lastLock;
    rt::Prop<std::optional<Problem>> notice;
    rt::Prop<bool> pairingShown{false};
    rt::Prop<bool> pairBusy{false};
    rt::Prop<bool> badCode{false};
    rt::Prop<std::optional<Problem>> pairProblem;
    rt::Prop<std::optional<RegisterPairResponse>> paired;
    rt::Prop<std::vector<RegisterPerson>> people;
    rt::Prop<bool> peopleLoading{false};
    rt::Prop<std::optional<Problem>> peopleProblem;
    rt::Prop<LockStage> stage{lock_stage::Tiles{}};
    rt::Prop<std::string> pin;
    rt::Prop<bool> pinBusy{false};
    rt::Prop<std::optional<std::string>> pinError;
    rt::Prop<bool> deviceLocked{false};
    rt::Prop<std::optional<ManagerApproval>> approval;

    /// The last sign of activity.
    WallTime lastTouch;

    const std::shared_ptr<APIClient>& client() const { return client_; }

    /// Reads the stored pairing once (at most 5 s on the keychain queue) and applies it.
    rt::Task<void> start();
    /// The client's report that the service refused the register or its operator.
    void refused(Code code);

    // Derived values.
    bool isPaired() const;
    std::string shopName() const;
    std::string registerName() const;
    bool lockAfterSale() const;
    std::int64_t idleSeconds() const;

    // Pairing.
    /// The code being entered, always cleaned.
    const rt::Prop<std::string>& code() const { return code_; }
    void setCode(std::string text);
    rt::Task<void> pair(std::optional<std::string> name);
    rt::Task<void> open();

    // Context and people.
    rt::Task<void> load();
    rt::Task<void> loadPeople();
    std::optional<WallTime> lockedUntil(const RegisterPerson& person) const;
    bool isUnavailable(const RegisterPerson& person) const;
    void choose(const RegisterPerson& person);
    void back();
    static bool canApprove(const RegisterPerson& person);
    static std::string firstName(const RegisterPerson& person);

    // The PIN pad.
    void digit(char c);
    void backspace();
    rt::Task<void> enter();
    /// The text of a PIN or approval failure.
    static std::string words(const APIError& error);

    // Manager approval.
    static std::vector<RegisterPerson> approvers(const std::vector<RegisterPerson>& people,
                                                 const RegisterApproveBody::Action::Kind& kind,
                                                 const std::optional<RegisterPerson>& requester);
    void selectApprover(const RegisterPerson& person);
    void approvalDigit(char c);
    void approvalBackspace();
    void cancelApproval();
    /// The approval token, or the failure.
    struct Approved {
        std::optional<std::string> token;
        std::optional<APIError> error;
    };
    rt::Task<Approved> approve(RegisterApproveBody::Action action, RegisterPerson approver, std::string pin);
    rt::Task<void> approvalEnter();

    // Locking.
    void lock(LockReason reason);
    void afterSale();
    void touch();
    bool holdOpen() const { return holdOpen_; }
    void setHoldOpen(bool hold);
    void checkIdle();

    // Settings and removal.
    bool canManage() const;
    rt::Task<std::optional<Problem>> save(std::optional<bool> lockAfterSale,
                                          std::optional<std::int64_t> autoLockSeconds);
    rt::Task<std::optional<Problem>> remove();

    RegisterSession(std::shared_ptr<APIClient> client, std::shared_ptr<RegisterKeyStoring> store, Clock now,
                    std::shared_ptr<app::OffMain> keychain);

private:
    void apply(std::optional<RegisterPairing> pairing);
    void forgetPairing(std::optional<Problem> notice);
    void setRegisterOperator(std::optional<std::string> token);
    void later(rt::Task<void> task);
    rt::Task<void> unlock(RegisterPerson person, std::string pin);
    rt::Task<void> setPinFailed(RegisterPerson person, std::string pin, APIError error);
    rt::Task<void> lockCall(RegisterOperator locked);
    void armIdle();
    static rt::Task<void> idleLoop(std::weak_ptr<RegisterSession> weak);

    std::shared_ptr<APIClient> client_;
    std::shared_ptr<RegisterKeyStoring> store_;
    Clock now_;
    std::shared_ptr<app::OffMain> keychain_;
    rt::Prop<std::string> code_;
    rt::TaskHandle<void> idle_;
    bool holdOpen_ = false;
    std::string chosenPin_;
    /// Runs the calls; each step words its own failure.
    app::ModelCalls calls_;
};

} // namespace tandro
