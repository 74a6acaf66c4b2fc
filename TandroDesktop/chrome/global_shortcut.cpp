/*
 * Routes presses and releases of the hot key through the main queue to two stored actions, and
 * keeps a label in step with the registration. The key object does the registering, pausing and
 * resuming; the label is copied from it after each attempt to register.
 */
#include "TandroDesktop/chrome/global_shortcut.hpp"

#include "base/async/executor.hpp"

namespace tandro {

GlobalShortcut::GlobalShortcut(std::shared_ptr<platform::hotkey::GlobalHotkey> hotkey,
                               std::optional<device::KeyChord> chord, Action pressed, Action released)
    : hotkey_(hotkey), key_(std::move(hotkey)),
      actions_(std::make_shared<Actions>(Actions{std::move(pressed), std::move(released)})) {
    // The desktop calls these inside its event dispatch; the actions run later as ordinary main-queue work.
    auto queue = [weak = std::weak_ptr<Actions>(actions_)](bool press) {
        rt::mainQueue().post([weak, press] {
            // The lock keeps both actions alive until the called one returns, even if it destroys
            // this object.
            const auto actions = weak.lock();
            if (!actions)
                return;
            const Action& action = press ? actions->pressed : actions->released;
            if (action)
                action();
        });
    };
    hotkey_->setHandlers([queue](std::uint32_t) { queue(true); }, [queue](std::uint32_t) { queue(false); });
    (void)useShortcut(chord);
}

GlobalShortcut::~GlobalShortcut() {
    // The hot key is shared and may outlive this object, so its handlers are emptied here.
    hotkey_->setHandlers({}, {});
}

bool GlobalShortcut::useShortcut(std::optional<device::KeyChord> chord) {
    const bool held = key_.useShortcut(chord);
    label_ = key_.label();
    return held;
}

void GlobalShortcut::pauseShortcut() {
    key_.pauseShortcut();
}

bool GlobalShortcut::resumeShortcut() {
    const bool held = key_.resumeShortcut();
    label_ = key_.label();
    return held;
}

} // namespace tandro
