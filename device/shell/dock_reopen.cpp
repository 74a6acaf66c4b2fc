/*
 * Decides from a list of windows whether a click shows the main window or only activates the app,
 * and supplies the wording and the fade rule for overlays.
 */
#include "device/shell/dock_reopen.hpp"

#include "core/kit_brand.hpp"

namespace tandro::device {

namespace DockReopen {
Action action(const std::vector<Window>& windows) {
    if (windows.empty()) {
        return Action::showMain;
    }
    // This check comes first, so a miniaturized main window is brought back even while a settings
    // window is on screen.
    for (const auto& window : windows) {
        if (window.role == Window::Role::main && window.open &&
            (window.miniaturized || !window.onActiveSpace)) {
            return Action::showMain;
        }
    }
    // Windows with the role `other` don't count here: a list of only those ends in showMain.
    for (const auto& window : windows) {
        if (window.role != Window::Role::other && window.shown()) {
            return Action::activate;
        }
    }
    return Action::showMain;
}
} // namespace DockReopen

namespace CapturePrivacy {
const std::string& settingDetail() {
    // Built once, so the name read at the first call stays in the text.
    static const std::string detail = std::string("The shelf, the orb’s pointing and captions are ") +
                                      promise +
                                      ". Some screen-sharing apps can still show them: use Presenting in " +
                                      KitBrand::current().name + " Home when you share your screen.";
    return detail;
}

bool fades(bool alwaysPrivate, bool hideSetting) {
    return alwaysPrivate || hideSetting;
}
} // namespace CapturePrivacy

} // namespace tandro::device
