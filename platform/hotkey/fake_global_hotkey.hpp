#pragma once

#include "platform/hotkey/global_hotkey.hpp"

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tandro::platform::hotkey {

/// Refuses the keys the test names (as another program holding them would), records every call, and
/// fires on `press()` while a key is held.
class FakeGlobalHotkey final : public GlobalHotkey {
public:
    std::set<std::pair<std::int64_t, std::int64_t>> refused;
    std::optional<StoredKey> held;
    std::vector<StoredKey> grabs;
    int releases = 0;

    void refuse(StoredKey key) { refused.emplace(key.keyCode, key.modifiers); }

    bool grab(StoredKey key) override {
        held.reset();
        grabs.push_back(key);
        if (refused.contains({key.keyCode, key.modifiers}) || !toX(key))
            return false;
        held = key;
        return true;
    }
    void release() override {
        ++releases;
        held.reset();
    }
    void press(std::uint32_t time = 0) {
        if (held) {
            firePressed(time);
            fireReleased(time);
        }
    }
};

} // namespace tandro::platform::hotkey
