/*
 * Picks, stores and checks the chord of the Ask key. Loading yields none, the stored chord or the
 * build's default; start-up offers that to the host and may settle on an alternative for this run.
 * For its checks the key is treated as the summon action and handed, with a snapshot of other
 * programs' keys, to the shared rules and conflict code.
 */
#include "device/shortcuts/ask_shortcut.hpp"

#include "base/settings/settings_store.hpp"
#include "base/text/list_format.hpp"
#include "device/shortcuts/ask_shortcut_host.hpp"
#include "device/shortcuts/shortcut_conflicts.hpp"
#include "device/shortcuts/shortcut_rules.hpp"

namespace tandro::device {

KeyChord AskShortcut::defaultChord(bool isDev) {
    return isDev ? controlSpace : optionSpace;
}

const std::vector<KeyChord>& AskShortcut::alternatives(bool isDev) {
    static const std::vector<KeyChord> dev{controlOptionSpace,
                                           {KeyCode::space, ChordModifiers::control | ChordModifiers::shift}};
    static const std::vector<KeyChord> release{
        controlOptionSpace,
        {KeyCode::space, ChordModifiers::option | ChordModifiers::shift},
        {KeyCode::k, ChordModifiers::option | ChordModifiers::control}};
    return isDev ? dev : release;
}

std::optional<KeyChord> AskShortcut::load(const SettingsStore& store, bool isDev) {
    if (store.getBool(offKey).value_or(false))
        return std::nullopt;
    if (const auto data = store.getBytes(chordKey)) {
        const std::string text(data->begin(), data->end());
        if (auto chord = KeyChord::fromJson(text))
            return chord;
    }
    return defaultChord(isDev);
}

void AskShortcut::save(std::optional<KeyChord> chord, SettingsStore& store) {
    if (!chord) {
        store.setBool(offKey, true);
        return;
    }
    const auto json = chord->json();
    store.setBytes(chordKey, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    // Needed even when the chord itself is unchanged: load looks at this flag first, so a key once
    // turned off would otherwise stay off whatever chord is stored.
    store.setBool(offKey, false);
}

ShortcutState AskShortcut::state(std::optional<KeyChord> current) {
    ShortcutBindings bindings;
    if (current)
        bindings[ShortcutAction::summon] = {ShortcutBinding::chord(*current)};
    return ShortcutState::make(std::move(bindings), {});
}

ShortcutRecorderMachine::Check AskShortcut::check(const KeyChord& candidate, std::optional<KeyChord> current,
                                                  const ConflictSnapshot& snapshot) {
    // Two separate verdicts: the rules judge the candidate by itself, the conflict check weighs it
    // against the current key and the snapshot.
    return {ShortcutRules::validate(candidate, ShortcutAction::summon),
            ShortcutConflicts::check(candidate, ShortcutAction::summon, state(current), snapshot)};
}

std::optional<ShortcutClash> AskShortcut::firstRunClash(const KeyChord& chord,
                                                        const ConflictSnapshot& snapshot) {
    const auto clashes =
        ShortcutConflicts::check(chord, ShortcutAction::summon, ShortcutState::make({}, {}), snapshot);
    if (clashes.empty())
        return std::nullopt;
    return clashes.front();
}

std::optional<KeyChord> AskShortcut::suggestion(bool isDev, const ConflictSnapshot& snapshot) {
    for (const auto& candidate : alternatives(isDev)) {
        // An alternative must have no clash at all, then must not be blocked by the rules; a
        // milder verdict from the rules still passes. If control-option-space is taken, a dev
        // build goes on to control-shift-space.
        if (!ShortcutConflicts::check(candidate, ShortcutAction::summon, ShortcutState::make({}, {}),
                                      snapshot)
                 .empty())
            continue;
        if (ShortcutRules::validate(candidate).isBlocked())
            continue;
        return candidate;
    }
    return std::nullopt;
}

std::string AskShortcut::checkedLine(const ConflictSnapshot& snapshot, const text::Locale& locale) {
    if (snapshot.apps.empty())
        return "Checked against macOS’s own keys.";
    std::vector<std::string> names;
    for (const auto& app : snapshot.apps)
        names.push_back(app.name);
    return "Checked against macOS and " + text::formatList(names, locale) + ".";
}

AskShortcut::StartUp AskShortcut::startUp(AskShortcutHost& host, std::optional<KeyChord> loaded, bool isDev) {
    // The host also answers true for no chord, so has_value keeps a key that is off from being
    // reported as registered.
    if (host.useShortcut(loaded))
        return {loaded, loaded.has_value()};
    // The comparison is by value, so a stored chord that equals the default gets the alternatives
    // too. Another refused chord is reported as it is, unregistered.
    if (loaded != defaultChord(isDev))
        return {loaded, false};
    // Each try replaces the chord the host holds, so the loop must stop at the first one accepted.
    for (const auto& alternative : alternatives(isDev))
        if (host.useShortcut(alternative))
            return {alternative, true};
    // The last alternative would otherwise stay as the key, refused, and pass for the person's choice.
    const bool registered = host.useShortcut(loaded);
    // This second try can succeed if the chord has become free since the first, so its own answer
    // is returned.
    return {loaded, registered};
}

} // namespace tandro::device
