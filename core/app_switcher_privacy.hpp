#pragma once

#include <optional>

namespace tandro {

// Nothing calls this yet: the main window's privacy cover (TandroDesktop) will.
/// When the window content is to hide behind a privacy cover while the application is not in front.
struct AppSwitcherPrivacy {
    enum class Phase { active, inactive, background };

    /// Nothing is sensitive when signed out; signed in, what the front screen says (sensitive when it says
    /// nothing).
    static bool isSensitive(bool signedIn, std::optional<bool> top) { return signedIn && top.value_or(true); }

    /// Inactive while the system's own biometric prompt has the focus is not covered, so the prompt stays
    /// readable; in the background the cover follows `sensitive` alone.
    static bool shouldCover(Phase phase, bool sensitive, bool biometricPromptUp) {
        switch (phase) {
        case Phase::active:
            return false;
        case Phase::inactive:
            return sensitive && !biometricPromptUp;
        case Phase::background:
            return sensitive;
        }
        return false;
    }
};

} // namespace tandro
