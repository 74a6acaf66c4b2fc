// Stored shortcut values as they may be found in the settings: the state, a binding, a chord, a legacy key
// and a clash key. Whatever a reader accepts, it writes so that it reads the same again.
#include "device/shortcuts/shortcut_clash.hpp"
#include "device/shortcuts/shortcut_migration.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;
using namespace tandro::device;

TANDRO_FUZZ_TARGET(device_shortcuts) {
    if (input.empty()) {
        return;
    }
    const char kind = input.front();
    const std::string text(input.substr(1));
    switch (kind % 5) {
    case 0: {
        // The loader: never throws; a state it reads is a fixed point of writing and loading again.
        const auto loaded = ShortcutMigration::load({{std::string(ShortcutMigration::stateKey), text}}, {});
        if (loaded.unreadable) {
            return;
        }
        const auto written = loaded.state.json();
        const auto again = ShortcutMigration::load({{std::string(ShortcutMigration::stateKey), written}}, {});
        fuzz::require(!again.unreadable && !again.changed, "a loaded state loads again unchanged");
        fuzz::require(again.state == loaded.state && again.state.json() == written,
                      "the state writes the same");
        break;
    }
    case 1: {
        try {
            const auto binding = ShortcutBinding::fromJson(text);
            fuzz::require(ShortcutBinding::fromJson(binding.json()) == binding, "a binding reads back");
        } catch (const ShortcutFormatError&) {
        }
        break;
    }
    case 2:
        if (const auto chord = KeyChord::fromJson(text)) {
            fuzz::require(KeyChord::fromJson(chord->json()) == chord, "a chord reads back");
        }
        break;
    case 3: {
        const ShortcutMigration::DefaultsValue value{text};
        if (const auto chord = ShortcutMigration::libraryChord(&value)) {
            const ShortcutMigration::DefaultsValue back{ShortcutMigration::libraryJSON(*chord)};
            fuzz::require(ShortcutMigration::libraryChord(&back) == chord, "a legacy chord reads back");
        }
        break;
    }
    case 4:
        if (const auto clash = ShortcutClash::fromKey(text)) {
            fuzz::require(clash->key() == text, "a clash key is canonical");
        }
        break;
    }
}
