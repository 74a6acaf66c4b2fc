/*
 * Puts the question to the system's owner check and turns every ending except its yes into false,
 * so callers need no failure path.
 */
#include "TandroApp/app/money_confirming.hpp"

#include "base/log/logger.hpp"
#include "core/kit_brand.hpp"
#include "platform/owner_check/owner_check.hpp"

#include <exception>

namespace tandro {

DeviceOwnerConfirm::DeviceOwnerConfirm(std::shared_ptr<platform::OwnerChecking> check)
    : check_(std::move(check)) {}

rt::Task<bool> DeviceOwnerConfirm::confirm(std::string reason) {
    if (!check_)
        co_return false;
    std::string failure;
    try {
        // Called inside the try, so a throw while making the task is logged and answered no, like
        // one while awaiting it.
        rt::Task<bool> asked = check_->evaluate(std::move(reason));
        const bool yes = co_await std::move(asked);
        co_return yes;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    log::Logger(KitBrand::current().id, "ask").error("owner check failed: %{public}s", failure);
    co_return false;
}

} // namespace tandro
