/*
 * Ends a counted prompt and announces it under a brand-specific name.
 */
#include "core/biometric_prompt.hpp"

#include "core/kit_brand.hpp"

namespace tandro {

const std::string& BiometricPrompt::endedNotification() {
    static const std::string name = KitBrand::current().name + "BiometricPromptEnded";
    return name;
}

void BiometricPrompt::end() {
    {
        std::lock_guard lock(mutex_);
        count_ = count_ > 0 ? count_ - 1 : 0;
    }
    // Posted after the lock is released, so an observer run from here can call `isUp` without
    // deadlocking.
    center_.post(endedNotification());
}

} // namespace tandro
