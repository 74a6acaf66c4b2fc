// The stored shortcut state together with the older per-action keys it migrates from, each of any stored
// kind: loading never throws; without a stored state the older keys give one to store; a stored value that
// does not read is kept (never overwritten); every action has its entry; and the state loaded, once stored,
// loads again the same and unchanged.
#include "device/shortcuts/shortcut_migration.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <cstring>

using namespace tandro;
using namespace tandro::device;

TANDRO_FUZZ_TARGET(shortcut_state) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out{
            std::string(ShortcutMigration::stateKey), std::string(ShortcutMigration::migratedKey),
            std::string(ShortcutMigration::legacyHoldKey), std::string(ShortcutMigration::legacyPasteKey)};
        for (const auto action : ShortcutActions::legacyLibraryActions())
            out.push_back(ShortcutMigration::libraryKey(action));
        return out;
    }();
    fuzz::Input in(input);
    ShortcutMigration::Defaults defaults;
    while (!in.empty() && defaults.size() < 32) {
        const auto key = in.take<std::uint8_t>();
        const auto kind = in.take<std::uint8_t>();
        const std::string_view text = in.field();
        ShortcutMigration::DefaultsValue value;
        switch (kind % 6) {
        case 0:
            value = !text.empty() && (text[0] & 1);
            break;
        case 1: {
            std::int64_t n = 0;
            std::memcpy(&n, text.data(), std::min(sizeof n, text.size()));
            value = n;
            break;
        }
        case 2: {
            double d = 0;
            std::memcpy(&d, text.data(), std::min(sizeof d, text.size()));
            value = d;
            break;
        }
        case 3:
            value = std::string(text);
            break;
        case 4:
            value = Bytes(text.begin(), text.end());
            break;
        default:
            value = ShortcutMigration::OtherValue{};
        }
        defaults.insert_or_assign(keys[key % keys.size()], std::move(value));
    }

    const ShortcutMigration::Loaded loaded = ShortcutMigration::load(defaults, {});
    const auto stored = defaults.find(ShortcutMigration::stateKey);
    if (stored == defaults.end())
        fuzz::require(loaded.changed && !loaded.unreadable, "without a stored state, one is made to store");
    if (stored != defaults.end() && !std::holds_alternative<std::string>(stored->second) &&
        !std::holds_alternative<Bytes>(stored->second))
        fuzz::require(loaded.unreadable, "a stored value of another kind does not read");
    if (loaded.unreadable)
        fuzz::require(!loaded.changed, "a value that does not read is not overwritten");
    for (const auto action : ShortcutActions::allCases())
        fuzz::require(loaded.state.bindings.contains(action), "every action has its entry");

    auto written = defaults;
    written.insert_or_assign(std::string(ShortcutMigration::stateKey), loaded.state.json());
    const ShortcutMigration::Loaded again = ShortcutMigration::load(written, {});
    fuzz::require(!again.unreadable && !again.changed, "a stored state loads again unchanged");
    fuzz::require(again.state == loaded.state, "a stored state loads the same");
}
