/*
 * Describes keys and bindings in symbols and words, and converts bindings to and from their stored
 * JSON. Writing goes from the binding down to its hold key or chord, wrapping each level in an
 * object with a single case name; reading unwraps the same levels in the same order. The writers
 * and readers therefore have to change as pairs. Malformed bindings raise ShortcutFormatError,
 * while the double-tap settings fall back to defaults for fields that do not read. Simple enums
 * are converted through name tables indexed by enumerator number.
 */
#include "device/shortcuts/shortcut_binding.hpp"

#include "device/shortcuts/stored/stored_json.hpp"

#include <array>

namespace tandro::device {

namespace {

// Returns the position of the name as the enum value, so the table must follow the enum's
// declaration order. An unknown name gives an empty result, and the caller decides whether that is
// an error.
template <class E, std::size_t N>
std::optional<E> fromRaw(const std::array<std::string_view, N>& names, std::string_view raw) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == raw) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

// Builds the values 0 to N-1, so N has to equal the number of enumerators: too small drops the
// last ones, too large makes values that have no name. Each combination of E and N has its own
// static list.
template <class E, std::size_t N> const std::vector<E>& casesOf() {
    static const std::vector<E> list = [] {
        std::vector<E> out;
        for (std::size_t i = 0; i < N; ++i) {
            out.push_back(static_cast<E>(i));
        }
        return out;
    }();
    return list;
}

constexpr std::array<std::string_view, 3> kSideNames{"rightCommand", "rightOption", "rightControl"};
constexpr std::array<std::string_view, 3> kSpeedNames{"faster", "standard", "slower"};
constexpr std::array<std::string_view, 2> kModeNames{"hold", "toggle"};

std::string joinWords(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) {
        // The space goes in front of each word but the first, so no space trails. "Control" and
        // "Option" become "Control Option", and an empty list gives an empty string.
        if (!out.empty()) {
            out += ' ';
        }
        out += w;
    }
    return out;
}

} // namespace

const std::vector<SideKey>& SideKeys::allCases() {
    return casesOf<SideKey, 3>();
}
std::string_view rawValue(SideKey side) {
    return kSideNames[static_cast<std::size_t>(side)];
}
std::optional<SideKey> sideKeyFrom(std::string_view raw) {
    return fromRaw<SideKey>(kSideNames, raw);
}

std::string words(SideKey side) {
    switch (side) {
    case SideKey::rightCommand:
        return "Right Command";
    case SideKey::rightOption:
        return "Right Option";
    case SideKey::rightControl:
        return "Right Control";
    }
    return {};
}

std::string symbols(SideKey side) {
    switch (side) {
    case SideKey::rightCommand:
        return "Right ⌘";
    case SideKey::rightOption:
        return "Right ⌥";
    case SideKey::rightControl:
        return "Right ⌃";
    }
    return {};
}

HeldModifiers modifier(SideKey side) {
    switch (side) {
    case SideKey::rightCommand:
        return HeldModifiers::command;
    case SideKey::rightOption:
        return HeldModifiers::option;
    case SideKey::rightControl:
        return HeldModifiers::control;
    }
    return {};
}

// Each bit here and in leftDeviceBit is a different single bit, so the left and right key of one
// modifier can be told apart in the same flags value.
std::uint64_t deviceBit(SideKey side) {
    switch (side) {
    case SideKey::rightCommand:
        return 0x10;
    case SideKey::rightOption:
        return 0x40;
    case SideKey::rightControl:
        return 0x2000;
    }
    return 0;
}

std::uint64_t leftDeviceBit(SideKey side) {
    switch (side) {
    case SideKey::rightCommand:
        return 0x8;
    case SideKey::rightOption:
        return 0x20;
    case SideKey::rightControl:
        return 0x1;
    }
    return 0;
}

// HoldKey

std::string HoldKey::symbols() const {
    if (const auto* m = asModifiers())
        return m->symbols();
    // The namespace is spelled out because the member function of the same name hides the free
    // one. The same holds in words().
    if (const auto* s = asSide())
        return device::symbols(*s);
    if (const auto* c = asChord())
        return c->symbols();
    // Only Fn is left once the other three alternatives have returned. A new kind of hold key
    // would show as Fn until it got its own branch above.
    return "🌐";
}

std::string HoldKey::words() const {
    // The raw bits are handed to ChordModifiers unchanged to reuse its wording, so both types have
    // to give a modifier the same bit.
    if (const auto* m = asModifiers())
        return joinWords(ChordModifiers{m->rawValue}.words());
    if (const auto* s = asSide())
        return device::words(*s);
    if (const auto* c = asChord())
        return c->words();
    return "Fn";
}

// Looks at held modifiers and at the modifiers of a chord. A single right-hand key or Fn gives
// false, even when that key is right Control or right Option.
bool HoldKey::usesControlOption() const {
    if (const auto* m = asModifiers())
        return m->contains(HeldModifiers::lookDefault);
    if (const auto* c = asChord())
        return c->modifiers.contains(ChordModifiers::controlOption);
    return false;
}

// DoubleTapSpeed, LookTalkMode

const std::vector<DoubleTapSpeed>& DoubleTapSpeeds::allCases() {
    return casesOf<DoubleTapSpeed, 3>();
}
std::string_view rawValue(DoubleTapSpeed speed) {
    return kSpeedNames[static_cast<std::size_t>(speed)];
}
std::optional<DoubleTapSpeed> doubleTapSpeedFrom(std::string_view raw) {
    return fromRaw<DoubleTapSpeed>(kSpeedNames, raw);
}

std::string title(DoubleTapSpeed speed) {
    switch (speed) {
    case DoubleTapSpeed::faster:
        return "Faster";
    case DoubleTapSpeed::standard:
        return "Default";
    case DoubleTapSpeed::slower:
        return "Slower";
    }
    return {};
}

double gap(DoubleTapSpeed speed) {
    switch (speed) {
    case DoubleTapSpeed::faster:
        return 0.25;
    case DoubleTapSpeed::standard:
        return 0.35;
    case DoubleTapSpeed::slower:
        return 0.5;
    }
    // Falls back to the standard gap rather than zero, since a gap of zero would leave no time for
    // a second tap.
    return 0.35;
}

const std::vector<LookTalkMode>& LookTalkModes::allCases() {
    return casesOf<LookTalkMode, 2>();
}
std::string_view rawValue(LookTalkMode mode) {
    return kModeNames[static_cast<std::size_t>(mode)];
}
std::optional<LookTalkMode> lookTalkModeFrom(std::string_view raw) {
    return fromRaw<LookTalkMode>(kModeNames, raw);
}

// ShortcutBinding

std::string ShortcutBinding::symbols() const {
    if (const auto* h = as<Hold>())
        return "hold " + h->key.symbols();
    // Inside this struct the name means the nested binding case, not the DoubleTap settings struct
    // of the namespace.
    if (const auto* d = as<DoubleTap>())
        return d->key.symbols() + " ×2";
    // Escape is shown as "esc" only when it is watched. A registered chord with the same key uses
    // the chord's own symbols.
    if (const auto* w = as<Watched>())
        return w->chord == KeyChord::escape ? "esc" : w->chord.symbols();
    // Non-null because the other three cases have already returned. A fifth case would need its
    // own branch before this line, here and in words().
    return as<Chord>()->chord.symbols();
}

std::string ShortcutBinding::words() const {
    if (const auto* h = as<Hold>())
        return "hold " + h->key.words();
    if (const auto* d = as<DoubleTap>())
        return "double-tap " + d->key.words();
    if (const auto* w = as<Watched>())
        return w->chord.words();
    return as<Chord>()->chord.words();
}

// A watched chord gives no result, because registering it would keep the key from the frontmost
// application. A double tap gives none either, even if its key is a chord.
std::optional<KeyChord> ShortcutBinding::registeredChord() const {
    if (const auto* c = as<Chord>())
        return c->chord;
    if (const auto* h = as<Hold>()) {
        if (const auto* chord = h->key.asChord())
            return *chord;
    }
    return std::nullopt;
}

std::string ShortcutBinding::json() const {
    json::Writer out;
    stored::writeBinding(out, *this);
    return out.take();
}

// Throws the same error type for text that is not JSON and for JSON of the wrong shape, so callers
// need a single handler.
ShortcutBinding ShortcutBinding::fromJson(std::string_view text) {
    const auto value = stored::parse(text);
    if (!value) {
        throw ShortcutFormatError("The data isn’t valid JSON.");
    }
    return stored::readBinding(*value);
}

// The stored forms

namespace stored {

namespace {

const char* const kInvalidKeys = "Invalid number of keys found, expected one.";

/// The one known case member of an enum-with-payload object.
std::pair<std::string_view, const bj::value*> oneCase(const bj::value& value,
                                                      std::initializer_list<std::string_view> names) {
    const auto* object = value.if_object();
    if (object == nullptr) {
        throw ShortcutFormatError("Expected to decode a dictionary but found something else.");
    }
    std::pair<std::string_view, const bj::value*> found{{}, nullptr};
    int count = 0;
    for (const auto name : names) {
        if (const auto* v = object->if_contains(name)) {
            found = {name, v};
            ++count;
        }
    }
    if (count != 1) {
        throw ShortcutFormatError(kInvalidKeys);
    }
    // Even a case without a payload has to hold an object: {"fn":{}} passes and {"fn":null}
    // throws.
    if (!found.second->is_object()) {
        throw ShortcutFormatError("Expected to decode a dictionary but found something else.");
    }
    return found;
}

const bj::value& payload(const bj::value& caseValue) {
    const auto* p = member(caseValue, "_0");
    if (p == nullptr) {
        throw ShortcutFormatError("No value associated with key \"_0\".");
    }
    return *p;
}

// Unwraps "_0" itself, so it takes the case's object and not the payload.
KeyChord chordPayload(const bj::value& caseValue) {
    const auto chord = readChord(payload(caseValue));
    if (!chord) {
        throw ShortcutFormatError("The chord doesn’t read.");
    }
    return *chord;
}

// Stops right after the "_0" key. The caller must write exactly one value and then call closeCase,
// which ends both objects and gives {"name":{"_0":value}}.
void openCase(json::Writer& out, std::string_view name) {
    out.beginObject();
    out.key(name);
    out.beginObject();
    out.key("_0");
}

void closeCase(json::Writer& out) {
    out.endObject();
    out.endObject();
}

} // namespace

void writeChord(json::Writer& out, const KeyChord& chord) {
    out.beginObject();
    out.key("keyCode");
    out.integer(chord.keyCode);
    out.key("modifiers");
    out.integer(chord.modifiers.rawValue);
    out.endObject();
}

// Also used inside a binding, which nests the wrappers. Holding the right Command key is stored as
// {"hold":{"_0":{"side":{"_0":"rightCommand"}}}}.
void writeHoldKey(json::Writer& out, const HoldKey& key) {
    if (const auto* m = key.asModifiers()) {
        openCase(out, "modifiers");
        out.integer(m->rawValue);
        closeCase(out);
    } else if (const auto* s = key.asSide()) {
        openCase(out, "side");
        out.string(rawValue(*s));
        closeCase(out);
    } else if (const auto* c = key.asChord()) {
        openCase(out, "chord");
        writeChord(out, *c);
        closeCase(out);
    } else {
        // Fn carries no data, so it is written as {"fn":{}} without "_0" and cannot go through
        // openCase.
        out.beginObject();
        out.key("fn");
        out.beginObject();
        out.endObject();
        out.endObject();
    }
}

void writeBinding(json::Writer& out, const ShortcutBinding& binding) {
    if (const auto* h = binding.as<ShortcutBinding::Hold>()) {
        openCase(out, "hold");
        writeHoldKey(out, h->key);
    } else if (const auto* d = binding.as<ShortcutBinding::DoubleTap>()) {
        openCase(out, "doubleTap");
        writeHoldKey(out, d->key);
    } else if (const auto* c = binding.as<ShortcutBinding::Chord>()) {
        openCase(out, "chord");
        writeChord(out, c->chord);
    } else {
        openCase(out, "watched");
        writeChord(out, binding.as<ShortcutBinding::Watched>()->chord);
    }
    // Shared by the four branches, each of which has opened one case and written one value.
    closeCase(out);
}

void writeDoubleTap(json::Writer& out, const DoubleTap& doubleTap) {
    out.beginObject();
    out.key("enabled");
    out.boolean(doubleTap.enabled);
    // An unset speed is left out rather than written as null, and reading then leaves it unset
    // again.
    if (doubleTap.speed) {
        out.key("speed");
        out.string(rawValue(*doubleTap.speed));
    }
    out.endObject();
}

HoldKey readHoldKey(const bj::value& value) {
    const auto [name, caseValue] = oneCase(value, {"modifiers", "side", "fn", "chord"});
    // Has to come before payload is called, because Fn has no "_0" and payload would throw.
    if (name == "fn") {
        return HoldKey::fn();
    }
    if (name == "chord") {
        return HoldKey::chord(chordPayload(*caseValue));
    }
    const auto& p = payload(*caseValue);
    if (name == "modifiers") {
        const auto raw = asInt(p);
        if (!raw) {
            throw ShortcutFormatError("The held modifiers aren’t a number.");
        }
        return HoldKey::modifiers(HeldModifiers{*raw});
    }
    const auto* raw = p.if_string();
    // A payload that is not a string and a string that names no side key both end up empty here,
    // so they share one error.
    const auto side = raw ? sideKeyFrom(std::string_view(*raw)) : std::nullopt;
    if (!side) {
        throw ShortcutFormatError("Cannot initialize SideKey from the stored value.");
    }
    return HoldKey::side(*side);
}

ShortcutBinding readBinding(const bj::value& value) {
    const auto [name, caseValue] = oneCase(value, {"hold", "doubleTap", "chord", "watched"});
    if (name == "hold") {
        return ShortcutBinding::hold(readHoldKey(payload(*caseValue)));
    }
    if (name == "doubleTap") {
        return ShortcutBinding::doubleTap(readHoldKey(payload(*caseValue)));
    }
    if (name == "chord") {
        return ShortcutBinding::chord(chordPayload(*caseValue));
    }
    // oneCase returns only a name from its list, so "watched" is the one left.
    return ShortcutBinding::watched(chordPayload(*caseValue));
}

// More lenient than the binding readers. Only a value that is not an object throws; a missing or
// mistyped "enabled" stays true, and an unknown speed name is treated as unset. For example,
// {"enabled":1,"speed":"fast"} reads as enabled with no speed.
DoubleTap readDoubleTap(const bj::value& value) {
    if (!value.is_object()) {
        throw ShortcutFormatError("Expected to decode a dictionary but found something else.");
    }
    DoubleTap out;
    if (const auto* enabled = member(value, "enabled"); enabled && enabled->is_bool()) {
        out.enabled = enabled->get_bool();
    }
    if (const auto* speed = member(value, "speed"); speed && speed->is_string()) {
        out.speed = doubleTapSpeedFrom(std::string_view(speed->get_string()));
    }
    return out;
}

} // namespace stored

} // namespace tandro::device
