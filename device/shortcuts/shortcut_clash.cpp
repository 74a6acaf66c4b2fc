/*
 * Explains a shortcut clash to the person, offers the ways out of it, and gives each clash a text
 * key that can be read back. The kind of clash, held as a variant beside the chord, drives
 * everything: each method tests the kinds in turn and ends with a fallback for those left over.
 * The key is made of the chord's numbers, the kind's name and a JSON array of its fields, and
 * reading accepts only what writing would produce. The choices offered and the default choice
 * depend on the same facts, so they have to be changed together.
 */
#include "device/shortcuts/shortcut_clash.hpp"

#include "core/kit_brand.hpp"
#include "device/shortcuts/stored/stored_json.hpp"

#include <array>
#include <charconv>

namespace tandro::device {

namespace {

namespace bj = boost::json;

// Indexed by the enumerator's number, so the order has to follow the declaration of ClashChoice.
constexpr std::array<std::string_view, 5> kChoiceNames{"swap", "useHere", "pickAnother",
                                                       "openKeyboardShortcuts", "useAnyway"};
// Indexed by the position of the alternative in the kind variant, not by an enum. Reordering the
// variant without this table would put the wrong name into keys. fromKey compares against the same
// names as literals, so a renamed kind has to change there too.
constexpr std::array<std::string_view, 6> kKindNames{"own",      "macOS", "appShortcut",
                                                     "otherApp", "menu",  "registrationFailed"};

const std::string& brand() {
    return KitBrand::current().name;
}

// Writes null for a missing text instead of skipping it, so the later fields keep their positions
// in the array.
void optionalString(json::Writer& out, const std::optional<std::string>& text) {
    if (text) {
        out.string(*text);
    } else {
        out.null();
    }
}

// Takes a number off the front of the view and leaves the rest: "49-256" gives 49 and leaves
// "-256". A leading plus sign or space, no digits, or a number too large for 64 bits gives no
// result, and the view is then left as it was.
std::optional<std::int64_t> readInteger(std::string_view& rest) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc{} || end == rest.data()) {
        return std::nullopt;
    }
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return value;
}

bool readDash(std::string_view& rest) {
    if (rest.empty() || rest.front() != '-') {
        return false;
    }
    rest.remove_prefix(1);
    return true;
}

// Gives an empty result for an index past the end, for null and for another type alike. Where null
// has a meaning, the caller has to test for it separately.
std::optional<std::string> stringAt(const bj::array& a, std::size_t i) {
    if (i < a.size() && a[i].is_string()) {
        return std::string(a[i].get_string());
    }
    return std::nullopt;
}

} // namespace

const std::vector<ClashChoice>& ClashChoices::allCases() {
    using enum ClashChoice;
    static const std::vector<ClashChoice> list{swap, useHere, pickAnother, openKeyboardShortcuts, useAnyway};
    return list;
}

std::string_view rawValue(ClashChoice choice) {
    return kChoiceNames[static_cast<std::size_t>(choice)];
}

std::optional<ClashChoice> clashChoiceFrom(std::string_view raw) {
    for (std::size_t i = 0; i < kChoiceNames.size(); ++i) {
        if (kChoiceNames[i] == raw) {
            return static_cast<ClashChoice>(i);
        }
    }
    return std::nullopt;
}

std::string title(ClashChoice choice) {
    switch (choice) {
    case ClashChoice::swap:
        return "Swap";
    case ClashChoice::useHere:
        return "Use here instead";
    case ClashChoice::pickAnother:
        return "Pick another";
    case ClashChoice::openKeyboardShortcuts:
        return "Open Keyboard Shortcuts";
    case ClashChoice::useAnyway:
        return "Use anyway";
    }
    return {};
}

// Only a clash with one of our own actions is hard. The soft result covers another app, a menu
// item and a failed registration.
ClashStrength ShortcutClash::strength() const {
    if (is<Own>())
        return ClashStrength::hard;
    if (is<SystemShortcut>() || is<AppShortcut>())
        return ClashStrength::strong;
    return ClashStrength::soft;
}

std::optional<ShortcutAction> ShortcutClash::ownAction() const {
    if (const auto* own = as<Own>())
        return own->action;
    return std::nullopt;
}

// False for each kind other than Own, so callers need not check the kind first.
bool ShortcutClash::isEssential() const {
    const auto* own = as<Own>();
    return own != nullptr && own->essential;
}

// Joins key code, Carbon modifiers, kind name and fields. For key code 49, modifiers 256 and a
// menu clash in Notes titled Find, the key is 49-256-menu["Notes","Find"]. A failed registration
// has no fields and ends in [].
std::string ShortcutClash::key() const {
    json::Writer values;
    values.beginArray();
    if (const auto* own = as<Own>()) {
        values.string(rawValue(own->action));
        values.boolean(own->essential);
    } else if (const auto* mac = as<SystemShortcut>()) {
        values.string(mac->name);
    } else if (const auto* app = as<AppShortcut>()) {
        optionalString(values, app->app);
        values.string(app->title);
    } else if (const auto* other = as<OtherApp>()) {
        values.string(other->name);
        values.boolean(other->byDefault);
        optionalString(values, other->meaning);
    } else if (const auto* menu = as<Menu>()) {
        values.string(menu->app);
        values.string(menu->title);
    }
    values.endArray();
    return std::to_string(chord.keyCode) + "-" + std::to_string(chord.carbonModifiers()) + "-" +
           std::string(kKindNames[kind.index()]) + values.take();
}

std::optional<ShortcutClash> ShortcutClash::fromKey(std::string_view key) {
    std::string_view rest = key;
    const auto code = readInteger(rest);
    if (!code || !readDash(rest)) {
        return std::nullopt;
    }
    const auto carbon = readInteger(rest);
    if (!carbon || !readDash(rest)) {
        return std::nullopt;
    }
    // No kind name contains a bracket, so the first one starts the array, even if a text inside it
    // has brackets too.
    const auto open = rest.find('[');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const auto name = rest.substr(0, open);
    const auto parsed = stored::parse(rest.substr(open));
    if (!parsed || !parsed->is_array()) {
        return std::nullopt;
    }
    const auto& a = parsed->get_array();
    const auto boolAt = [&](std::size_t i) -> std::optional<bool> {
        if (i < a.size() && a[i].is_bool())
            return a[i].get_bool();
        return std::nullopt;
    };
    // Tells a real null from a wrong type. [null,"Copy"] is a valid appShortcut that applies to
    // every app, while [3,"Copy"] is refused.
    const auto nullAt = [&](std::size_t i) { return i < a.size() && a[i].is_null(); };
    // Starts as a failed registration, which has no fields to fill in. The branches below replace
    // the kind, and the last one lets this start value stand only for that name with an empty
    // array.
    ShortcutClash clash{RegistrationFailed{}, KeyChord::withCarbon(*code, *carbon)};
    if (name == "own" && a.size() == 2) {
        const auto raw = stringAt(a, 0);
        // An action name that is no longer known makes the whole key unreadable instead of giving
        // a clash with some other action.
        const auto action = raw ? shortcutActionFrom(*raw) : std::nullopt;
        const auto essential = boolAt(1);
        if (!action || !essential)
            return std::nullopt;
        clash.kind = Own{*action, *essential};
    } else if (name == "macOS" && a.size() == 1 && stringAt(a, 0)) {
        clash.kind = SystemShortcut{*stringAt(a, 0)};
    } else if (name == "appShortcut" && a.size() == 2 && (stringAt(a, 0) || nullAt(0)) && stringAt(a, 1)) {
        clash.kind = AppShortcut{stringAt(a, 0), *stringAt(a, 1)};
    } else if (name == "otherApp" && a.size() == 3 && stringAt(a, 0) && boolAt(1) &&
               (stringAt(a, 2) || nullAt(2))) {
        clash.kind = OtherApp{*stringAt(a, 0), *boolAt(1), stringAt(a, 2)};
    } else if (name == "menu" && a.size() == 2 && stringAt(a, 0) && stringAt(a, 1)) {
        clash.kind = Menu{*stringAt(a, 0), *stringAt(a, 1)};
    } else if (name != "registrationFailed" || !a.empty()) {
        return std::nullopt;
    }
    // Only the canonical spelling reads back (no "+49", "049" or spaced JSON), so one clash has one key.
    if (clash.key() != key) {
        // The comparison covers the chord as well: modifiers that do not come back unchanged from
        // carbonModifiers produce a different key and are refused.
        return std::nullopt;
    }
    return clash;
}

std::string ShortcutClash::title() const {
    const std::string c = chord.symbols();
    if (const auto* own = as<Own>()) {
        // The essential case has its own fixed sentence and does not use the action's title.
        return own->essential ? c + " stops a background task"
                              : c + " is already " + device::title(own->action);
    }
    // The system shortcut may have no name, and the general sentence then avoids a pair of empty
    // quotes.
    if (const auto* mac = as<SystemShortcut>())
        return mac->name.empty() ? c + " is a macOS shortcut" : c + " is macOS’s “" + mac->name + "”";
    if (const auto* app = as<AppShortcut>()) {
        return "You set " + c + " for “" + app->title + "” " +
               (app->app ? "in " + *app->app : "in every app");
    }
    if (const auto* other = as<OtherApp>()) {
        std::string out = other->name + " uses " + c;
        if (other->byDefault)
            out += " by default";
        if (other->meaning)
            out += " (" + *other->meaning + ")";
        return out;
    }
    if (const auto* menu = as<Menu>())
        return "In " + menu->app + ", " + c + " is “" + menu->title + "”";
    return "Another app already has " + c;
}

// Here row is the action being given the key, and oldKey is the key it had before, if any. Both
// matter only for a clash with one of our own actions that is not essential. The swap sentence
// appears only when there is an old key to hand over, which matches when choices offers a swap.
std::string ShortcutClash::body(ShortcutAction row, std::optional<KeyChord> oldKey) const {
    const std::string c = chord.symbols();
    if (const auto* own = as<Own>()) {
        if (own->essential)
            return "That key has to stay. Pick another.";
        const std::string a = device::title(own->action);
        if (!oldKey)
            return "Take " + c + " here and leave " + a + " without a key.";
        // If home wants the shelf's key, the sentence says that Screenshot shelf gets home's old
        // key.
        return "Swap: " + a + " gets " + oldKey->symbols() + ", " + device::title(row) +
               "’s old key. Or take " + c + " here and leave " + a + " without a key.";
    }
    if (is<SystemShortcut>()) {
        return "macOS wins when both want it. You can turn the macOS one off in Keyboard Shortcuts, then "
               "come "
               "back.";
    }
    if (const auto* app = as<AppShortcut>()) {
        // Without an app name the shortcut applies everywhere, so there is no app to mention.
        if (!app->app)
            return brand() + " would take it first, so that menu item would stop working.";
        return brand() + " would take it in every app, " + *app->app + " too.";
    }
    if (const auto* other = as<OtherApp>())
        return "If " + other->name + " still has it, one of them won’t work.";
    if (const auto* menu = as<Menu>())
        return brand() + " would take it while you’re in " + menu->app + ".";
    return brand() + " can’t have it while that app runs.";
}

// A shorter form of title that leaves out the chord and, for another app, the meaning.
std::string ShortcutClash::rowLine() const {
    if (const auto* own = as<Own>())
        return "Same key as " + device::title(own->action);
    if (const auto* mac = as<SystemShortcut>())
        return mac->name.empty() ? "Clashes with a macOS shortcut" : "Clashes with macOS: " + mac->name;
    if (const auto* app = as<AppShortcut>()) {
        return "You use this for “" + app->title + "”" + (app->app ? " in " + *app->app : "");
    }
    if (const auto* other = as<OtherApp>()) {
        return "May clash with " + other->name + (other->byDefault ? " (by default)" : "");
    }
    if (const auto* menu = as<Menu>())
        return menu->app + " uses this for “" + menu->title + "”";
    return "May clash with another app";
}

// The last entry of each list is what defaultChoice returns for the same clash and the same
// hasOldKey. For an own clash with an old key the list ends in swap, without one it ends in
// useHere, and the others end in pickAnother. A new entry should go before the last one to keep
// this.
std::vector<ClashChoice> ShortcutClash::choices(bool hasOldKey) const {
    using enum ClashChoice;
    if (const auto* own = as<Own>()) {
        // An essential key cannot be taken over, so neither useHere nor swap is offered.
        if (own->essential)
            return {pickAnother};
        if (hasOldKey)
            return {pickAnother, useHere, swap};
        return {pickAnother, useHere};
    }
    // Only a system shortcut can be turned off in Keyboard Shortcuts, so only this kind offers to
    // open them.
    if (is<SystemShortcut>())
        return {useAnyway, openKeyboardShortcuts, pickAnother};
    return {useAnyway, pickAnother};
}

// Must return something that choices offers, so pass both the same hasOldKey; otherwise swap could
// be the default without being in the list. For clashes outside our own actions the default is to
// pick another key, so useAnyway takes a deliberate choice.
ClashChoice ShortcutClash::defaultChoice(bool hasOldKey) const {
    if (const auto* own = as<Own>()) {
        if (own->essential)
            return ClashChoice::pickAnother;
        return hasOldKey ? ClashChoice::swap : ClashChoice::useHere;
    }
    return ClashChoice::pickAnother;
}

} // namespace tandro::device
