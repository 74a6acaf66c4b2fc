#include "platform/owner_check/owner_check.hpp"

#include "base/async/serial_queue.hpp"

#include <polkit/polkit.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/owner_check/polkit_library.hpp" // last: it redirects polkit's functions above

namespace tandro::platform {

namespace {

template <typename T> struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// One question to polkit for this process. Without interaction the answer says whether polkit would
// authorise the owner at all (at once, or after asking them); with interaction it asks them.
bool check(const std::string& actionId, bool interactive) {
    // Without polkit's client library there is no one to ask: the answer is no.
    if (!polkitLibrary().available())
        return false;
    GError* error = nullptr;
    GObjectPtr<PolkitAuthority> authority(polkit_authority_get_sync(nullptr, &error));
    if (error) {
        g_error_free(error);
        return false;
    }
    if (!authority) {
        return false;
    }
    GObjectPtr<PolkitSubject> subject(polkit_unix_process_new_for_owner(getpid(), 0, getuid()));
    const auto flags = interactive ? POLKIT_CHECK_AUTHORIZATION_FLAGS_ALLOW_USER_INTERACTION
                                   : POLKIT_CHECK_AUTHORIZATION_FLAGS_NONE;
    GObjectPtr<PolkitAuthorizationResult> result(polkit_authority_check_authorization_sync(
        authority.get(), subject.get(), actionId.c_str(), nullptr, flags, nullptr, &error));
    if (error) {
        g_error_free(error);
        return false;
    }
    if (!result) {
        return false;
    }
    if (polkit_authorization_result_get_is_authorized(result.get())) {
        return true;
    }
    return !interactive && polkit_authorization_result_get_is_challenge(result.get());
}

class LinuxOwnerCheck final : public OwnerChecking {
public:
    explicit LinuxOwnerCheck(std::string actionId) : actionId_(std::move(actionId)) {}

    rt::Task<bool> canEvaluate() override {
        // Asking without interaction is one D-Bus round trip; a bus that does not answer in time is a no.
        co_return co_await ask(std::chrono::seconds(10), false);
    }

    rt::Task<bool> evaluate(std::string reason) override {
        (void)reason; // polkit shows the action's own message (see the header)
        // The owner may take their time over the prompt: no limit.
        co_return co_await ask(rt::Duration::max(), true);
    }

private:
    rt::Task<bool> ask(rt::Duration limit, bool interactive) {
        // The work is made outside the co_await: g++ 12 destroys temporaries of a co_await expression twice.
        auto asking = queue_.run(limit, [id = actionId_, interactive] { return check(id, interactive); });
        const std::optional<bool> answer = co_await std::move(asking);
        co_return answer.value_or(false);
    }

    std::string actionId_;
    rt::SerialQueue queue_{"owner-check"};
};

} // namespace

std::unique_ptr<OwnerChecking> makeLinuxOwnerCheck(std::string actionId) {
    return std::make_unique<LinuxOwnerCheck>(std::move(actionId));
}

} // namespace tandro::platform
