/*
 * Refuses every grab and says so through `grabs`, giving `makeQtGlobalHotkey` an object to return
 * when there is no X11 connection.
 */
#include "platform/hotkey/global_hotkey.hpp"

namespace tandro::platform::hotkey {

namespace {
class UnavailableGlobalHotkey final : public GlobalHotkey {
public:
    bool grab(StoredKey) override { return false; }
    void release() override {}
    [[nodiscard]] bool grabs() const override { return false; }
};
} // namespace

std::unique_ptr<GlobalHotkey> makeUnavailableGlobalHotkey() {
    return std::make_unique<UnavailableGlobalHotkey>();
}

} // namespace tandro::platform::hotkey
