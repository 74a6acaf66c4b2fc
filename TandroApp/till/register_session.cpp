/*
 * Drives a shared till register from pairing with a code, through PIN entry and manager approval,
 * to selling and locking again. A stored or new pairing gives the API client its device token,
 * load fetches the shop, settings and people, and unlock adds the operator token that lock and a
 * refusal take away again. The phase, the lock stage and the seller are observable state that
 * these steps change together, on the main queue. The coroutines hold the session while they wait,
 * whereas the client's refusal callback and the idle loop hold it weakly. Setting a first PIN
 * takes two matching entries, an approval token from someone else, and then an unlock with the new
 * PIN.
 */
#include "TandroApp/till/register_session.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/shop_register_endpoints.hpp"
#include "base/async/sleep.hpp"
#include "base/time/iso8601.hpp"

#include <boost/url/parse.hpp>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace tandro {

namespace {

using Kind = RegisterApproveBody::Action::Kind;
using Role = RegisterPerson::Role;
using app::Call;
using app::serverCode;

// Passed to the store's load and save, which the session waits for. The clear in forgetPairing is
// sent without waiting and has no limit.
constexpr double keychainLimit = 5.0;

/// ICU's full upper-casing of UTF-8 text (ß becomes SS); the text unchanged when ICU cannot read it.
std::string upperCased(std::string_view text) {
    // ICU is called twice for the conversion: the first call, with no buffer, only measures. It
    // reports U_BUFFER_OVERFLOW_ERROR for any non-empty readable text, so that one error counts as
    // success here.
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::string(text);
    }
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    // ICU functions return at once when the status they are given already holds a failure, so the
    // overflow from the measuring call has to be cleared.
    status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), length, nullptr, text.data(), static_cast<std::int32_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    // Full upper-casing turns one UTF-16 unit into at most three, so this buffer is large enough
    // without a measuring call. The extra unit keeps it from being empty for empty text.
    std::u16string upper(wide.size() * 3 + 1, u'\0');
    status = U_ZERO_ERROR;
    const std::int32_t upperLength =
        u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), wide.data(), length, "", &status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    // Only ASCII letters and digits survive the cleaning, so the others need no conversion back.
    std::string out;
    for (std::int32_t i = 0; i < upperLength; ++i) {
        const char16_t c = upper[static_cast<std::size_t>(i)];
        out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    }
    return out;
}

// Empty for text that does not parse. unlock then assumes ten minutes, and lockedUntil treats the
// person as not locked.
std::optional<WallTime> internetDate(const std::string& text) {
    return iso8601::parse(text);
}

// A lower rank is listed first among the approvers. The last value covers owners, since approvers
// has already dropped the roles that cannot approve.
int approverRank(const Role& role) {
    if (role.rawValue == "manager") {
        return 0;
    }
    if (role.rawValue == "admin") {
        return 1;
    }
    return 2;
}

// Used where a call brought neither a value nor an APIError, so there is no server code to choose
// words by.
Problem plainFailure() {
    return Problem::didntGoThrough();
}

} // namespace

// ---- Pairing codes and PINs ----

std::string PairingCode::clean(std::string_view text) {
    // Upper-casing comes first, so small letters count: "ab-12 c" becomes "AB12C". Separators and
    // other signs are skipped without using up room, and reading stops once the code has its full
    // length.
    std::string out;
    for (char c : upperCased(text)) {
        if (out.size() == length) {
            break;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out.push_back(c);
        }
    }
    return out;
}

// Cleans its input itself, so text that already has the dash comes out the same. Up to four
// characters stay as they are; from the fifth on the dash goes in, so "ab12c" gives "AB12-C".
std::string PairingCode::format(std::string_view text) {
    std::string code = clean(text);
    if (code.size() < 5) {
        return code;
    }
    return code.substr(0, 4) + "-" + code.substr(4);
}

// Accepts either a link with a "code" query item or the bare code. A result always has the full
// code length; anything shorter after cleaning gives nothing.
std::optional<std::string> PairingCode::fromScan(std::string_view text) {
    auto whole = [](std::string_view t) -> std::optional<std::string> {
        std::string code = clean(t);
        return code.size() == length ? std::optional(code) : std::nullopt;
    };
    auto url = boost::urls::parse_uri_reference(text);
    // Boost.URL 1.81 walks off the end of an empty query that a fragment follows ("?#x").
    if (url && !url->encoded_query().empty()) {
        for (const auto& item : url->params()) {
            if (item.key != "code") {
                continue;
            }
            // The first "code" item with a value decides alone: when its value is too short the
            // scan gives nothing, without trying the whole text.
            if (item.has_value) {
                return whole(item.value);
            }
            // A "code" item without "=" carries nothing to read, so the search ends and the whole
            // text is tried instead.
            break;
        }
    }
    return whole(text);
}

// Both bounds are inclusive. Only ASCII digits pass, so the byte count checked here is also the
// number of digits.
bool Pin::isValid(std::string_view text) {
    return text.size() >= min && text.size() <= max &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- Manager approval ----

ManagerApproval::ManagerApproval(std::string title, std::vector<RegisterPerson> approvers)
    : title(std::move(title)), approvers(std::move(approvers)) {
    // The parameters share the members' names and have been moved from, so the members must be
    // read through this->. A single approver is preselected; otherwise the first manager is, or
    // the first person when there is no manager. An empty list selects nobody.
    if (this->approvers.size() == 1) {
        selected = this->approvers.front().id;
    } else if (!this->approvers.empty()) {
        const auto manager =
            std::find_if(this->approvers.begin(), this->approvers.end(),
                         [](const RegisterPerson& p) { return p.role.rawValue == "manager"; });
        selected = manager != this->approvers.end() ? manager->id : this->approvers.front().id;
    }
}

// Looks the selected id up in the list and gives nothing when no one is selected or the id is not
// there. approvalEnter does not submit in that case.
std::optional<RegisterPerson> ManagerApproval::approver() const {
    if (!selected) {
        return std::nullopt;
    }
    for (const auto& person : approvers) {
        if (person.id == *selected) {
            return person;
        }
    }
    return std::nullopt;
}

// ---- The session: state and start ----

RegisterSession::RegisterSession(std::shared_ptr<APIClient> client, std::shared_ptr<RegisterKeyStoring> store,
                                 Clock now, std::shared_ptr<app::OffMain> keychain)
    : client_(std::move(client)), store_(std::move(store)), now_(std::move(now)),
      keychain_(std::move(keychain)) {
    lastTouch = now_();
}

std::shared_ptr<RegisterSession> RegisterSession::make(std::shared_ptr<APIClient> client,
                                                       std::shared_ptr<RegisterKeyStoring> store, Clock now,
                                                       std::shared_ptr<app::OffMain> keychain) {
    auto session = std::make_shared<RegisterSession>(std::move(client), std::move(store), std::move(now),
                                                     std::move(keychain));
    // A store that loads instantly settles the phase here already, so a later start() finds it
    // changed and returns at once.
    if (session->store_->loadsInstantly()) {
        session->apply(session->store_->load());
    }
    // The client may report from any thread; the session is touched only on the main queue.
    std::weak_ptr<RegisterSession> weak = session;
    // The callback holds the session weakly, so the client does not keep it alive, and the pointer
    // is only locked once the work runs on the main queue.
    session->client_->setOnRegisterRefused([weak](Code code) {
        rt::mainQueue().post([weak, code] {
            if (auto alive = weak.lock()) {
                alive->refused(code);
            }
        });
    });
    return session;
}

rt::Task<void> RegisterSession::start() {
    // Held in the coroutine's frame, this reference keeps the session alive across co_await even
    // when the caller lets go of it. The other coroutines do the same.
    auto self = shared_from_this();
    if (phase.peek() != Phase::starting) {
        co_return;
    }
    // The job gets its own reference to the store and never touches the session, which belongs to
    // the main queue.
    auto store = store_;
    auto read = keychain_->run(keychainLimit, [store]() -> std::optional<RegisterPairing> {
        try {
            return store->load();
        } catch (...) {
            // A store that throws counts as having no pairing, so the register asks for a code
            // instead of staying in the starting phase.
            return std::nullopt;
        }
    });
    auto loaded = co_await std::move(read);
    // The phase may have moved on during the wait, and a late read must not overwrite the newer
    // state.
    if (phase.peek() != Phase::starting) {
        co_return;
    }
    // The outer optional is empty when the job brought no result, the inner one when nothing was
    // stored. Both end as unpaired.
    apply(loaded ? std::move(*loaded) : std::nullopt);
}

// The client gets its credentials before the phase changes, so whatever reacts to the phase can
// already send calls. The operator token starts empty; unlock adds it.
void RegisterSession::apply(std::optional<RegisterPairing> given) {
    pairing = given;
    if (given) {
        client_->setRegister(RegisterCredentials{given->deviceToken, std::nullopt});
        client_->setOrgId(given->organizationId);
        phase = Phase::opening;
    } else {
        client_->setRegister(std::nullopt);
        phase = Phase::unpaired;
    }
}

// Swaps only the operator token and writes the credentials back, so the device token stays.
// Without a pairing there are no credentials and nothing happens.
void RegisterSession::setRegisterOperator(std::optional<std::string> token) {
    if (auto credentials = client_->register_()) {
        credentials->operatorToken = std::move(token);
        client_->setRegister(std::move(credentials));
    }
}

void RegisterSession::refused(Code code) {
    // A removed register loses its pairing whether or not someone is selling. Any other code
    // concerns only the operator, so it is ignored when nobody is.
    if (code == Code::registerRemoved) {
        forgetPairing(
            Problem{"This register was removed.",
                    "An owner or admin removed it on the web. Pair it again with a new code to sell here.",
                    Problem::Tone::attention});
        return;
    }
    if (!seller.peek()) {
        return;
    }
    // Unlike lock, this sends no lock call and does not reload the people; it only drops the
    // operator on this side.
    seller = std::nullopt;
    idle_.cancel();
    setRegisterOperator(std::nullopt);
    lastLock = LockReason::ended;
    phase = Phase::locked;
    notice = Problem{"Your time on the register ended.", "Enter your PIN again to keep selling.",
                     Problem::Tone::info};
}

bool RegisterSession::isPaired() const {
    return pairing().has_value();
}

std::string RegisterSession::shopName() const {
    // Goes from the freshest source to the oldest: the loaded shop, the organization in the
    // context, then the name kept with the pairing, which is there before the first load.
    if (const auto& o = org(); o && o->shop) {
        return o->shop->name;
    }
    if (const auto& c = context()) {
        return c->org.name;
    }
    if (const auto& p = pairing()) {
        return p->organizationName;
    }
    return {};
}

std::string RegisterSession::registerName() const {
    if (const auto& c = context()) {
        return c->register_.name;
    }
    if (const auto& p = pairing()) {
        return p->name;
    }
    return {};
}

bool RegisterSession::lockAfterSale() const {
    const auto& s = settings();
    // Until settings are known the stricter choice holds, and the register locks after a sale.
    return s ? s->lockAfterSale : true;
}

std::int64_t RegisterSession::idleSeconds() const {
    // Settings win over the organization's value whenever they are present. The result is held
    // between 30 and 600 seconds, so 10 becomes 30 and 900 becomes 600, and with no value it is
    // 120.
    std::optional<std::int64_t> seconds;
    if (const auto& s = settings()) {
        seconds = s->autoLockSeconds;
    } else if (const auto& o = org()) {
        seconds = o->pos.autoLockSeconds;
    }
    return seconds ? std::clamp<std::int64_t>(*seconds, 30, 600) : 120;
}

void RegisterSession::later(rt::Task<void> task) {
    // The session and the task are parameters, not captures: a coroutine copies its parameters
    // into its own frame, while captures would die with this lambda when the function returns. The
    // extra reference keeps the session alive until the task ends.
    auto hold = [](std::shared_ptr<RegisterSession> self, rt::Task<void> inner) -> rt::Task<void> {
        co_await std::move(inner);
        (void)self;
    };
    rt::spawn(rt::mainQueue(), hold(shared_from_this(), std::move(task)));
}

// ---- Pairing ----

void RegisterSession::setCode(std::string text) {
    // The kept code holds only A-Z and 0-9 and is never longer than a full code, so pair can judge
    // it by its size alone. New typing also clears the last failure.
    code_ = PairingCode::clean(text);
    badCode = false;
    pairProblem = std::nullopt;
}

rt::Task<void> RegisterSession::pair(std::optional<std::string> name) {
    auto self = shared_from_this();
    // Needs a complete code and no other attempt under way. An answer that still waits for open()
    // also blocks a second pairing.
    if (code_.peek().size() != PairingCode::length || pairBusy.peek() || paired.peek()) {
        co_return;
    }
    // Up until the pairing is kept, also when the call is cancelled.
    const app::Raised up{pairBusy};
    RegisterPairBody body{code_.peek(), std::move(name), till::Platform(till::Platform::ios)};
    auto call = client_->send<API::RegisterPair>(std::move(body));
    auto asking = calls_.attempt(Call::write, std::move(call), {.raises = false});
    auto outcome = co_await std::move(asking);
    auto& answer = outcome.value;
    if (!answer) {
        const std::string code = serverCode(outcome.failure);
        // These three codes blame the typed code, so the code itself is marked as bad. Other
        // failures are shown in words.
        if (code == "pairing_code_invalid" || code == "invalid" || code == "bad_request") {
            badCode = true;
        } else {
            pairProblem = outcome.partWords();
        }
    } else {
        const RegisterPairing record = RegisterPairing::from(*answer);
        auto store = store_;
        auto saving = keychain_->run(keychainLimit, [store, record] {
            try {
                store->save(record);
            } catch (...) {
                // Pairs for this launch all the same; the next start asks for a code again.
            }
        });
        (void)co_await std::move(saving);
        // Published only after the save was tried. The answer waits here and neither the client
        // nor the phase changes until open() applies it.
        paired = std::move(answer);
    }
}

rt::Task<void> RegisterSession::open() {
    auto self = shared_from_this();
    // The pairing must be applied before load, which returns at once without one and needs the
    // device token in the client. With nothing waiting, open() simply loads.
    if (auto waiting = paired.peek()) {
        apply(RegisterPairing::from(*waiting));
        paired = std::nullopt;
        pairingShown = false;
    }
    auto loading = load();
    co_await std::move(loading);
}

// ---- Context and people ----

rt::Task<void> RegisterSession::load() {
    auto self = shared_from_this();
    if (!pairing.peek()) {
        co_return;
    }
    auto call = client_->send<API::RegisterContext>();
    auto reading = calls_.attempt(Call::read, std::move(call), {.raises = false});
    auto outcome = co_await std::move(reading);
    const auto& answer = outcome.value;
    if (!answer) {
        const APIError* e = outcome.error();
        if (!e) {
            notice = plainFailure();
            co_return;
        }
        // The client reports this answer through refused(), so showing a notice here as well would
        // compete with the one shown there.
        if (e->is<APIError::server>() && e->as<APIError::server>().status == 401 &&
            serverCode(*e) == "register_removed") {
            co_return; // the refusal report forgets the pairing
        }
        notice =
            Problem{"Can\u2019t open the register.", outcome.partWords().detail, Problem::Tone::attention};
        // A failed first load must not leave the register in the opening phase. In other phases,
        // such as a reload while someone sells, only the notice changes.
        if (phase.peek() == Phase::opening) {
            phase = Phase::locked;
        }
        co_return;
    }
    context = *answer;
    org = TillOrg::from(answer->org);
    // The context's settings become the session's own type by way of JSON. If that throws,
    // settings end up empty: lockAfterSale() then says true and idleSeconds() falls back to the
    // organization's value.
    std::optional<RegisterSettingsResponse> read;
    try {
        read = json::decode<RegisterSettingsResponse>(json::encode(answer->settings));
    } catch (...) {
    }
    settings = std::move(read);
    notice = std::nullopt;
    // A reload during a sale leaves the seller in place and the register unlocked.
    if (!seller.peek()) {
        phase = Phase::locked;
    }
    auto people = loadPeople();
    co_await std::move(people);
}

rt::Task<void> RegisterSession::loadPeople() {
    // The call gets a pointer to peopleLoading, a member, so the session has to outlive the wait.
    auto self = shared_from_this();
    auto call = client_->send<API::RegisterPeople>();
    auto reading = calls_.attempt(Call::read, std::move(call), {.flag = &peopleLoading});
    auto outcome = co_await std::move(reading);
    if (outcome.value) {
        people = std::move(outcome.value->people);
        peopleProblem = std::nullopt;
    } else if (outcome.error()) {
        // The old list stays on screen beside the problem. An outcome without an APIError changes
        // neither of them.
        peopleProblem = outcome.partWords();
    }
}

std::optional<WallTime> RegisterSession::lockedUntil(const RegisterPerson& person) const {
    // Gives a time only while it still lies ahead. A missing, unreadable or past time, or one
    // equal to now, means that the person is not locked.
    if (!person.lockedUntil) {
        return std::nullopt;
    }
    auto until = internetDate(*person.lockedUntil);
    if (until && *until > now_()) {
        return until;
    }
    return std::nullopt;
}

bool RegisterSession::isUnavailable(const RegisterPerson& person) const {
    if (lockedUntil(person)) {
        return true;
    }
    // While the whole register is locked, people who can approve stay selectable, because a
    // successful unlock by one of them is what clears deviceLocked.
    return deviceLocked() && !canApprove(person);
}

void RegisterSession::choose(const RegisterPerson& person) {
    if (isUnavailable(person)) {
        return;
    }
    // Someone without a PIN goes on to choose one. The empty first entry marks that nothing has
    // been typed yet.
    if (person.hasPin) {
        stage = lock_stage::Pin{person};
    } else {
        stage = lock_stage::ChoosePin{person, std::nullopt};
    }
    pin = std::string();
    pinError = std::nullopt;
    notice = std::nullopt;
}

void RegisterSession::back() {
    stage = lock_stage::Tiles{};
    pin = std::string();
    pinError = std::nullopt;
    approval = std::nullopt;
    pinBusy = false;
}

// Compares exact role names; a role that is not listed cannot approve. approverRank orders the
// same three roles, so a new approving role needs a look at both.
bool RegisterSession::canApprove(const RegisterPerson& person) {
    const auto& role = person.role.rawValue;
    return role == "owner" || role == "admin" || role == "manager";
}

std::string RegisterSession::firstName(const RegisterPerson& person) {
    const auto& name = person.name;
    // Skips leading spaces and cuts at the next one: in "  Two Words" the start is 2 and the end
    // 5, which gives "Two". A name that is empty or all spaces comes back unchanged.
    const auto start = name.find_first_not_of(' ');
    if (start == std::string::npos) {
        return name;
    }
    const auto end = name.find(' ', start);
    return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// ---- The PIN pad ----

void RegisterSession::digit(char c) {
    if (pinBusy.peek() || pin.peek().size() >= Pin::max ||
        std::holds_alternative<lock_stage::Tiles>(stage.peek()) || c < '0' || c > '9') {
        return;
    }
    pin = pin.peek() + c;
    pinError = std::nullopt;
    // The longest PIN submits itself with its last digit; a shorter one waits for enter() to be
    // called. As this function cannot wait, later() runs the task and holds the session.
    if (pin.peek().size() == Pin::max) {
        later(enter());
    }
}

void RegisterSession::backspace() {
    if (pinBusy.peek() || pin.peek().empty()) {
        return;
    }
    std::string shorter = pin.peek();
    shorter.pop_back();
    pin = std::move(shorter);
    pinError = std::nullopt;
}

rt::Task<void> RegisterSession::enter() {
    auto self = shared_from_this();
    if (pinBusy.peek() || !Pin::isValid(pin.peek())) {
        co_return;
    }
    // A copy, because the code below and unlock assign to stage while pad and choosing still point
    // into the value read here.
    const LockStage current = stage.peek();
    if (const auto* pad = std::get_if<lock_stage::Pin>(&current)) {
        auto unlocking = unlock(pad->person, pin.peek());
        co_await std::move(unlocking);
    } else if (const auto* choosing = std::get_if<lock_stage::ChoosePin>(&current)) {
        // The first entry moves into the stage and the pad empties for the repeat. If "2749" is
        // followed by "2794", the first is forgotten and both are asked for again; only a match
        // opens the approval.
        if (!choosing->first) {
            stage = lock_stage::ChoosePin{choosing->person, pin.peek()};
            pin = std::string();
        } else if (*choosing->first != pin.peek()) {
            stage = lock_stage::ChoosePin{choosing->person, std::nullopt};
            pin = std::string();
            pinError = std::string("Those didn\u2019t match. Choose your PIN again.");
        } else {
            // The person is passed as the requester, so they are not offered as their own
            // approver.
            approval = ManagerApproval(firstName(choosing->person) + " wants to set a PIN",
                                       approvers(people.peek(), Kind(Kind::setPin), choosing->person));
            // Kept apart from the pad, which is cleared for display; approvalEnter sends this
            // value once the approval is given.
            chosenPin_ = pin.peek();
            pin = std::string();
        }
    }
}

// The person and the PIN are taken by value, since callers pass parts of state that can change
// while the call is waiting.
rt::Task<void> RegisterSession::unlock(RegisterPerson person, std::string typed) {
    auto self = shared_from_this();
    // Up until the people are read again after a refusal, also when the call is cancelled.
    const app::Raised up{pinBusy};
    auto call = client_->send<API::RegisterUnlock>(RegisterUnlockBody{person.id, std::move(typed)});
    auto unlocking = calls_.attempt(Call::write, std::move(call), {.raises = false});
    auto outcome = co_await std::move(unlocking);
    const auto& answer = outcome.value;
    const APIError* failure = outcome.error();
    if (answer) {
        const WallTime expires = internetDate(answer->expiresAt).value_or(now_() + std::chrono::seconds(600));
        seller = RegisterOperator{person, answer->operatorToken, expires, answer->can};
        // From here on the client's calls carry this operator's token. It is set before the phase
        // changes, so whatever reacts to the unlocked phase already sends in their name.
        setRegisterOperator(answer->operatorToken);
        lastLock = std::nullopt;
        deviceLocked = false;
        stage = lock_stage::Tiles{};
        pin = std::string();
        phase = Phase::unlocked;
        // Must come before the idle loop is armed. With a touch from 300 seconds ago and a limit
        // of 120, the first pass would lock the register again at once.
        lastTouch = now_();
        armIdle();
    } else if (failure) {
        pin = std::string();
        const std::string code = serverCode(*failure);
        if (code == "person_locked") {
            stage = lock_stage::Tiles{};
            notice = Problem{"Too many wrong PINs.",
                             firstName(person) + " can try again later, or a manager can help.",
                             Problem::Tone::attention, failure->retryAfterSeconds()};
        } else if (code == "device_locked") {
            stage = lock_stage::Tiles{};
            deviceLocked = true;
            notice = Problem{"This register locked itself after too many wrong PINs.",
                             "Someone who can approve opens it with their PIN.", Problem::Tone::bad};
        } else if (code == "pin_not_set") {
            // The list on screen was out of date about the PIN, so the person goes on to choose
            // one.
            stage = lock_stage::ChoosePin{person, std::nullopt};
        } else {
            pinError = words(*failure);
        }
        // A refusal can mean that a person's lock or PIN state has changed on the server, so the
        // tiles are read afresh while the pad stays busy.
        auto reloading = loadPeople();
        co_await std::move(reloading);
    }
}

std::string RegisterSession::words(const APIError& error) {
    const std::string code = serverCode(error);
    struct Row {
        std::vector<std::string_view> codes;
        std::string_view text;
    };
    // Searched by exact server code. An error without a code, or with one not listed, gets the
    // general headline. Built once; the views point at string literals, which live as long as the
    // program.
    static const std::vector<Row> table = {
        {{"pin_wrong"}, "That PIN isn\u2019t right. Try again."},
        {{"pin_too_easy"}, "That PIN is too easy to guess. Choose another."},
        {{"pin_not_set"}, "This person has no PIN yet."},
        {{"approval_invalid", "approval_expired", "approval_used", "approval_required"},
         "Ask a manager to approve this."},
        {{"approver_not_allowed"}, "This person can\u2019t approve that. Ask someone with a higher role."},
        {{"self_approval"}, "Someone else approves your own PIN."},
        {{"person_locked"}, "Too many wrong PINs. Try again later."},
        {{"device_locked"}, "This register locked itself. Someone who can approve opens it."},
        {{"invalid"}, "Use 4 to 6 digits."},
    };
    if (!code.empty()) {
        for (const auto& row : table) {
            if (std::find(row.codes.begin(), row.codes.end(), code) != row.codes.end()) {
                return std::string(row.text);
            }
        }
    }
    return app::problemOf(error).headline;
}

// ---- Manager approval ----

std::vector<RegisterPerson> RegisterSession::approvers(const std::vector<RegisterPerson>& people,
                                                       const Kind& kind,
                                                       const std::optional<RegisterPerson>& requester) {
    // Only for setting a PIN is the requester left out, since nobody approves their own. For other
    // kinds the requester may appear in the list.
    const bool dropRequester = kind == Kind(Kind::setPin) && requester.has_value();
    std::vector<RegisterPerson> kept;
    for (const auto& person : people) {
        if (!canApprove(person) || !person.hasPin) {
            continue;
        }
        if (dropRequester && person.id == requester->id) {
            continue;
        }
        kept.push_back(person);
    }
    // Managers come first, then admins, then owners. A stable sort keeps the given order within a
    // role: owner A, manager B, admin C, manager D becomes B, D, C, A.
    std::stable_sort(kept.begin(), kept.end(), [](const RegisterPerson& a, const RegisterPerson& b) {
        return approverRank(a.role) < approverRank(b.role);
    });
    return kept;
}

void ManagerApproval::select(Pad& pad, const RegisterPerson& person) {
    if (!pad.peek()) {
        return;
    }
    // The digits typed so far were meant for another person's PIN, so changing the approver
    // empties the pad.
    pad.mutate([&](auto& open) {
        open->selected = person.id;
        open->pin.clear();
        open->error = std::nullopt;
    });
}

void ManagerApproval::digit(Pad& pad, char c) {
    const auto& open = pad.peek();
    // Ignores digits while an approval is being sent, so the PIN on the pad stays the one
    // submitted. A full pad does not submit itself here; approvalEnter has to be called.
    if (!open || open->busy || open->pin.size() >= Pin::max || c < '0' || c > '9') {
        return;
    }
    pad.mutate([&](auto& typed) {
        typed->pin.push_back(c);
        typed->error = std::nullopt;
    });
}

void ManagerApproval::backspace(Pad& pad) {
    const auto& open = pad.peek();
    if (!open || open->busy || open->pin.empty()) {
        return;
    }
    pad.mutate([](auto& typed) { typed->pin.pop_back(); });
}

void ManagerApproval::refused(Pad& pad, std::string words) {
    pad.mutate([&](auto& open) {
        // The pad may have been closed while the call was waiting, and the answer then has nowhere
        // to go. Otherwise it opens again for another try, with the approver still selected.
        if (open) {
            open->busy = false;
            open->pin.clear();
            open->error = std::move(words);
        }
    });
}

void RegisterSession::selectApprover(const RegisterPerson& person) {
    ManagerApproval::select(approval, person);
}

void RegisterSession::approvalDigit(char c) {
    ManagerApproval::digit(approval, c);
}

void RegisterSession::approvalBackspace() {
    ManagerApproval::backspace(approval);
}

void RegisterSession::cancelApproval() {
    approval = std::nullopt;
    if (const auto* choosing = std::get_if<lock_stage::ChoosePin>(&stage.peek())) {
        // Goes back to the first of the two entries for the same person, so the PIN has to be
        // chosen and repeated again before a new approval.
        stage = lock_stage::ChoosePin{choosing->person, std::nullopt};
    }
    pin = std::string();
}

rt::Task<RegisterSession::Approved> RegisterSession::approve(RegisterApproveBody::Action action,
                                                             RegisterPerson approver, std::string typed) {
    auto self = shared_from_this();
    auto call = client_->send<API::RegisterApprove>(
        RegisterApproveBody{approver.id, std::move(typed), std::move(action), std::nullopt});
    auto approving = calls_.attempt(Call::write, std::move(call), {.raises = false});
    auto outcome = co_await std::move(approving);
    if (!outcome.value) {
        // An empty token tells the caller that the approval failed; approvalEnter reads the error
        // only in that case.
        co_return Approved{std::nullopt, app::errorOf(outcome.failure)};
    }
    co_return Approved{std::move(outcome.value->approvalToken), std::nullopt};
}

rt::Task<void> RegisterSession::approvalEnter() {
    auto self = shared_from_this();
    const auto* choosing = std::get_if<lock_stage::ChoosePin>(&stage.peek());
    const auto& panel = approval.peek();
    // Both the pad and the stage behind it must still be there, since the person whose PIN is set
    // comes from the stage and the approver from the pad.
    if (!choosing || !panel || panel->busy || !panel->approver() || !Pin::isValid(panel->pin)) {
        co_return;
    }
    // Copies taken before the first wait: choosing and panel refer into observable state that can
    // be replaced while the calls run.
    const RegisterPerson person = choosing->person;
    const RegisterPerson approver = *panel->approver();
    const std::string approverPin = panel->pin;
    approval.mutate([](auto& open) { open->busy = true; });
    // The approval is asked for this one action on this one person; the token it brings goes out
    // with the PIN below.
    RegisterApproveBody::Action action{Kind(Kind::setPin), person.id, std::nullopt, std::nullopt};
    auto approving = approve(std::move(action), approver, approverPin);
    Approved approved = co_await std::move(approving);
    if (!approved.token) {
        const APIError& e = *approved.error;
        const std::string text = serverCode(e) == "approver_not_allowed"
                                     ? std::string("Only someone with a higher role can set this PIN.")
                                     : words(e);
        ManagerApproval::refused(approval, text);
        co_return;
    }
    const std::string chosen = chosenPin_;
    auto call = client_->send<API::RegisterPin>(RegisterPinBody{person.id, chosen, *approved.token});
    auto storing = calls_.attempt(Call::write, std::move(call), {.raises = false});
    const auto outcome = co_await std::move(storing);
    const APIError* failure = outcome.error();
    if (outcome.value) {
        approval = std::nullopt;
        // The copy was taken before the PIN existed, so it is brought up to date before it becomes
        // the seller. Unlocking with the chosen PIN spares the person typing it a third time.
        RegisterPerson withPin = person;
        withPin.hasPin = true;
        auto unlocking = unlock(std::move(withPin), chosen);
        co_await std::move(unlocking);
    } else if (failure) {
        auto failing = setPinFailed(person, chosen, *failure);
        co_await std::move(failing);
    }
}

// Decides by server code whether to unlock, ask for approval again, switch to the normal pad or
// start the choice over.
rt::Task<void> RegisterSession::setPinFailed(RegisterPerson person, std::string chosen, APIError error) {
    auto self = shared_from_this();
    const std::string code = serverCode(error);
    RegisterPerson withPin = person;
    withPin.hasPin = true;
    // A used approval can mean that the PIN was already stored, so the chosen PIN is simply tried.
    // If it was not, unlock shows the refusal.
    if (code == "approval_used") {
        approval = std::nullopt;
        auto unlocking = unlock(std::move(withPin), std::move(chosen));
        // Only the approval failed here, so the pad stays open and the chosen PIN is kept for the
        // next approver entry.
        co_await std::move(unlocking);
    } else if (code == "approval_invalid" || code == "approval_expired" || code == "approver_not_allowed") {
        ManagerApproval::refused(approval, words(error));
    } else if (code == "forbidden") {
        // Taken to mean that the person has a PIN already. The stage changes to the normal pad,
        // where they can type it, and the people are reloaded to match.
        approval = std::nullopt;
        stage = lock_stage::Pin{withPin};
        pinError = firstName(person) +
                   " already has a PIN. Enter it, or ask a manager to reset it on the web "
                   "first: Settings \u203a Team \u203a Reset PIN.";
        auto reloading = loadPeople();
        co_await std::move(reloading);
    } else {
        // Anything else, such as a PIN that is too easy, sends the person back to the first entry.
        approval = std::nullopt;
        stage = lock_stage::ChoosePin{person, std::nullopt};
        pinError = words(error);
    }
}

// ---- Locking ----

void RegisterSession::lock(LockReason reason) {
    // Without a seller there is nothing to lock, so a second call changes nothing and sends no
    // second request.
    if (!seller.peek()) {
        return;
    }
    // The lock call needs this operator's token, so it is copied before the seller is cleared.
    RegisterOperator locked = *seller.peek();
    seller = std::nullopt;
    idle_.cancel();
    lastLock = reason;
    phase = Phase::locked;
    stage = lock_stage::Tiles{};
    pin = std::string();
    // Taken out of the client before the two tasks below start, so that the people reload goes out
    // with the device token alone.
    setRegisterOperator(std::nullopt);
    later(lockCall(std::move(locked)));
    later(loadPeople());
}

// Holds no reference to the session itself; lock runs it through later(), which does.
rt::Task<void> RegisterSession::lockCall(RegisterOperator locked) {
    // The locked operator's token goes with this one call only, so that nobody else's requests (the people
    // reload, a new operator's calls) go out in their name.
    APIClient::Options<NoQuery> options;
    // Changes a copy of the credentials that travels in the options. If the pairing is gone by
    // then, no special credentials are added.
    if (auto credentials = client_->register_()) {
        credentials->operatorToken = locked.token;
        options.credentials = std::move(credentials);
    }
    auto call = client_->send<API::RegisterLock>(RegisterLockBody{}, std::move(options));
    auto locking = calls_.attempt(Call::write, std::move(call), {.raises = false});
    // Locked here in any case.
    (void)co_await std::move(locking);
}

void RegisterSession::afterSale() {
    if (lockAfterSale()) {
        lock(LockReason::afterSale);
    }
}

void RegisterSession::touch() {
    lastTouch = now_();
}

void RegisterSession::setHoldOpen(bool hold) {
    holdOpen_ = hold;
    if (!hold) {
        // Time spent held open does not count as idle. After a hold of 500 seconds with a limit of
        // 120, the full 120 start when the hold ends.
        lastTouch = now_();
    }
}

void RegisterSession::checkIdle() {
    if (holdOpen_ || !seller.peek()) {
        return;
    }
    // The same rule as in idleLoop, applied at the moment of the call instead of at the loop's
    // next pass.
    if (now_() - lastTouch >= std::chrono::seconds(idleSeconds())) {
        lock(LockReason::idle);
    }
}

void RegisterSession::armIdle() {
    // Ends the previous loop first, so that each unlock leaves one loop running.
    idle_.cancel();
    idle_ = rt::spawn(rt::mainQueue(), idleLoop(weak_from_this()));
}

rt::Task<void> RegisterSession::idleLoop(std::weak_ptr<RegisterSession> weak) {
    while (!rt::cancelled()) {
        double wait = 0;
        {
            // The strong reference lives only in this block and is gone before the sleep;
            // otherwise the loop would keep the session alive between passes.
            auto self = weak.lock();
            if (!self || !self->seller.peek()) {
                co_return;
            }
            const double limit = static_cast<double>(self->idleSeconds());
            const double elapsed = std::chrono::duration<double>(self->now_() - self->lastTouch).count();
            if (limit - elapsed <= 0 && !self->holdOpen_) {
                // lock() cancels idle_, the very task this loop runs in, so the loop returns right
                // after it.
                self->lock(LockReason::idle);
                co_return;
            }
            // Sleeps for the time left, but between 1 and 30 seconds. At a limit of 120, 100
            // seconds idle gives 20 and 10 seconds idle gives 30; held open at 150, the negative
            // rest gives 1. The cap lets a shorter limit from new settings take effect within half
            // a minute.
            wait = std::max(1.0, std::min(30.0, limit - elapsed));
        }
        (void)co_await rt::sleepFor(rt::secs(wait));
    }
}

// ---- Settings and removal ----

bool RegisterSession::canManage() const {
    // False while nobody is selling. Either of the two permissions is enough.
    const auto& s = seller();
    return s && (s->can.manageRegister || s->can.settingsEdit);
}

// An empty result means saved; otherwise the Problem to show comes back, and the session's notice
// is left alone.
rt::Task<std::optional<Problem>> RegisterSession::save(std::optional<bool> lockAfterSale,
                                                       std::optional<std::int64_t> autoLockSeconds) {
    auto self = shared_from_this();
    RegisterSettingsSaveBody body{};
    body.autoLockSeconds = autoLockSeconds;
    body.lockAfterSale = lockAfterSale;
    auto call = client_->send<API::RegisterSettingsSave>(std::move(body));
    auto saving = calls_.attempt(Call::write, std::move(call), {.raises = false});
    auto outcome = co_await std::move(saving);
    if (!outcome.value) {
        if (!outcome.error()) {
            co_return plainFailure();
        }
        co_return Problem{serverCode(outcome.failure) == "forbidden"
                              ? "Only an owner or admin can change this."
                              : "That didn\u2019t save.",
                          outcome.partWords().detail, Problem::Tone::attention};
    }
    std::optional<RegisterSettingsResponse> read;
    try {
        read = json::decode<RegisterSettingsResponse>(json::encode(*outcome.value));
    } catch (...) {
    }
    // The server's answer replaces the settings, not the values sent, so the idle loop reads the
    // new limit on its next pass.
    settings = std::move(read);
    co_return std::nullopt;
}

rt::Task<std::optional<Problem>> RegisterSession::remove() {
    auto self = shared_from_this();
    // The loaded context names the register; before the first load the stored pairing does. With
    // neither there is nothing to remove, which counts as done.
    std::optional<std::string> id;
    if (const auto& c = context.peek()) {
        id = c->register_.id;
    } else if (const auto& p = pairing.peek()) {
        id = p->deviceId;
    }
    if (!id) {
        co_return std::nullopt;
    }
    auto call = client_->send<API::RegisterRemove>({.path = {{"id", *id}}});
    auto removing = calls_.attempt(Call::write, std::move(call), {.raises = false});
    const auto outcome = co_await std::move(removing);
    if (!outcome.value) {
        if (!outcome.error()) {
            co_return plainFailure();
        }
        const std::string code = serverCode(outcome.failure);
        // Already removed is what was wanted, so it is no problem. The client's refusal report
        // forgets the pairing, as in load.
        if (code == "register_removed") {
            co_return std::nullopt;
        }
        co_return Problem{code == "forbidden" ? "Only an owner or admin can remove this register."
                                              : "It wasn\u2019t removed.",
                          outcome.partWords().detail, Problem::Tone::attention};
    }
    // Removed on purpose, so no Problem is given and the pairing view is not brought up by itself.
    forgetPairing(std::nullopt);
    co_return std::nullopt;
}

void RegisterSession::forgetPairing(std::optional<Problem> given) {
    idle_.cancel();
    seller = std::nullopt;
    // The job owns its reference to the store, and the session does not wait for it: the state
    // below changes at once.
    auto store = store_;
    keychain_->send([store] { store->clear(); });
    pairing = std::nullopt;
    context = std::nullopt;
    org = std::nullopt;
    people = std::vector<RegisterPerson>{};
    // The device token leaves the client before the phase changes, so nothing that reacts to
    // unpaired can still send in the old register's name.
    client_->setRegister(std::nullopt);
    phase = Phase::unpaired;
    // Opens the pairing view only when there is a reason to show with it.
    pairingShown = given.has_value();
    notice = std::move(given);
}

} // namespace tandro
