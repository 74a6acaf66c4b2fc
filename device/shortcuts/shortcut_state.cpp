/*
 * Implements the person's shortcut settings as a plain value: lookups and edits of its binding
 * lists, its JSON form, the factory defaults and the texts shown or spoken for bindings. Reading
 * is tolerant and works member by member, with a different fallback for each kind of member, and
 * it does not fill gaps from the factory bindings. The hold key is not a field of its own but is
 * found in Look & talk's list, and the hands-free double tap is derived from it on request. Labels
 * are built on that derived list, so they follow a change of hold key.
 */
#include "device/shortcuts/shortcut_state.hpp"

#include "device/shortcuts/stored/stored_json.hpp"

namespace tandro::device {

namespace {

namespace bj = boost::json;

const ShortcutBinding kDefaultLookTalk =
    ShortcutBinding::hold(HoldKey::modifiers(HeldModifiers::lookDefault));

// A name that matches no action is skipped, but one element that isn't a string discards the whole
// list. One known and one unknown name give one action; a known name and a number give none.
std::vector<ShortcutAction> readActionSet(const bj::value* value) {
    std::vector<ShortcutAction> out;
    const auto* array = value ? value->if_array() : nullptr;
    if (array == nullptr) {
        return out;
    }
    for (const auto& element : *array) {
        if (!element.is_string()) {
            return {};
        }
        if (const auto action = shortcutActionFrom(std::string_view(element.get_string()))) {
            out.push_back(*action);
        }
    }
    return out;
}

ShortcutBindings readBindings(const bj::value* value) {
    ShortcutBindings out;
    const auto* object = value ? value->if_object() : nullptr;
    if (object == nullptr) {
        return out;
    }
    // This pass comes first so that one member that isn't an array voids all the bindings, instead
    // of leaving those read before it.
    for (const auto& member : *object) {
        if (!member.value().is_array()) {
            return {};
        }
    }
    for (const auto& member : *object) {
        const auto action = shortcutActionFrom(std::string_view(member.key()));
        if (!action) {
            continue;
        }
        const auto& array = member.value().get_array();
        std::vector<ShortcutBinding> kept;
        for (const auto& element : array) {
            // A binding that can't be read is dropped alone, and the rest of the action's list is
            // kept in order.
            try {
                kept.push_back(stored::readBinding(element));
            } catch (const ShortcutFormatError&) {
            }
        }
        // An empty array means a cleared key and must be stored as an empty list. An array of,
        // say, two entries that both fail to read is different: the action gets no entry at all,
        // so damage isn't mistaken for a choice.
        if (!array.empty() && kept.empty()) {
            continue;
        }
        out[*action] = std::move(kept);
    }
    return out;
}

// All three members must be strings and the action must be known, or the notice is dropped. The id
// is taken as stored, not rebuilt from action and text.
std::optional<ShortcutNotice> readNotice(const bj::value& value) {
    const auto* id = stored::member(value, "id");
    const auto* action = stored::member(value, "action");
    const auto* text = stored::member(value, "text");
    if (!id || !action || !text || !id->is_string() || !action->is_string() || !text->is_string()) {
        return std::nullopt;
    }
    const auto parsed = shortcutActionFrom(std::string_view(action->get_string()));
    if (!parsed) {
        return std::nullopt;
    }
    return ShortcutNotice{std::string(id->get_string()), *parsed, std::string(text->get_string())};
}

// An absent member and one of another type both read as false.
bool readBool(const bj::value* value) {
    return value && value->is_bool() && value->get_bool();
}

void writeActions(json::Writer& out, const std::set<ShortcutAction>& actions) {
    out.beginArray();
    for (const auto action : actions) {
        out.string(rawValue(action));
    }
    out.endArray();
}

} // namespace

ShortcutNotice ShortcutNotice::make(ShortcutAction action, std::string text) {
    // Initializers in braces run from left to right, so the id copies the text before the last one
    // moves it away.
    return ShortcutNotice{std::string(rawValue(action)) + ":" + text, action, std::move(text)};
}

ShortcutState ShortcutState::make(ShortcutBindings bindings, std::set<ShortcutAction> off) {
    ShortcutState state;
    state.bindings = std::move(bindings);
    state.off = std::move(off);
    return state;
}

void ShortcutState::setOn(bool on, ShortcutAction action) {
    if (on) {
        off.erase(action);
    } else {
        off.insert(action);
    }
}

// The off set plays no part here: an action that is switched off still reports its bindings.
std::vector<ShortcutBinding> ShortcutState::bindingsFor(ShortcutAction action) const {
    const auto it = bindings.find(action);
    std::vector<ShortcutBinding> stored = it == bindings.end() ? std::vector<ShortcutBinding>{} : it->second;
    if (action != ShortcutAction::handsFree) {
        return stored;
    }
    std::vector<ShortcutBinding> out;
    if (doubleTap.enabled) {
        out.push_back(ShortcutBinding::doubleTap(holdKey()));
    }
    // Stored double taps are left out because the one for the current hold key was added above if
    // enabled. Keeping them could show the gesture twice, with an outdated key, or while it is
    // disabled.
    for (auto& binding : stored) {
        if (!binding.is<ShortcutBinding::DoubleTap>()) {
            out.push_back(std::move(binding));
        }
    }
    return out;
}

// Searches the stored list rather than bindingsFor, so the derived double tap is never considered.
std::optional<KeyChord> ShortcutState::chordFor(ShortcutAction action) const {
    const auto it = bindings.find(action);
    if (it == bindings.end()) {
        return std::nullopt;
    }
    for (const auto& binding : it->second) {
        if (const auto chord = binding.chordLike()) {
            return chord;
        }
    }
    return std::nullopt;
}

std::optional<KeyChord> ShortcutState::shownChordFor(ShortcutAction action) const {
    const auto it = bindings.find(action);
    if (it == bindings.end()) {
        return std::nullopt;
    }
    // List order decides: a watched chord that stands before an ordinary one is the one returned.
    for (const auto& binding : it->second) {
        if (const auto chord = binding.chordLike()) {
            return chord;
        }
        if (const auto* watched = binding.as<ShortcutBinding::Watched>()) {
            return watched->chord;
        }
    }
    return std::nullopt;
}

void ShortcutState::setChord(std::optional<KeyChord> chord, ShortcutAction action) {
    // The person's consent to a clash was for the previous key, so it ends with any change made
    // here, including removal.
    forced.erase(action);
    if (!chord) {
        // Look & talk keeps its binding when switched off, so holdKey() still returns the same key
        // and switching it on again brings the key back.
        if (action == ShortcutAction::lookTalk) {
            off.insert(action);
        } else {
            bindings[action] = {};
        }
        return;
    }
    // Each case replaces the whole list. Escape becomes a watched key only for stopTalking; for
    // another action it is stored like any other chord. Look & talk's chord is wrapped as a hold
    // because holdKey() looks for that kind alone. The off set is untouched, so giving a key to an
    // action that is off does not switch it on.
    if (action == ShortcutAction::stopTalking && *chord == KeyChord::escape) {
        bindings[action] = {ShortcutBinding::watched(*chord)};
    } else if (action == ShortcutAction::lookTalk) {
        bindings[action] = {ShortcutBinding::hold(HoldKey::chord(*chord))};
    } else {
        bindings[action] = {ShortcutBinding::chord(*chord)};
    }
}

HoldKey ShortcutState::holdKey() const {
    if (const auto it = bindings.find(ShortcutAction::lookTalk); it != bindings.end()) {
        for (const auto& binding : it->second) {
            if (const auto* hold = binding.as<ShortcutBinding::Hold>()) {
                return hold->key;
            }
        }
    }
    return HoldKey::modifiers(HeldModifiers::lookDefault);
}

void ShortcutState::setHoldKey(const HoldKey& key) {
    // Only a key that isn't a chord ends the consent to a clash here; a chord leaves it in place,
    // unlike setChord, which clears it in both cases.
    if (key.asChord() == nullptr) {
        forced.erase(ShortcutAction::lookTalk);
    }
    bindings[ShortcutAction::lookTalk] = {ShortcutBinding::hold(key)};
}

// Member names must stay the same as those fromJson looks up, since a name it doesn't find
// silently takes its fallback. Maps and sets are walked in sorted order, so the order in which
// entries were added doesn't affect the text.
std::string ShortcutState::json() const {
    json::Writer out;
    out.beginObject();
    out.key("version");
    out.integer(version);
    out.key("bindings");
    out.beginObject();
    for (const auto& [action, list] : bindings) {
        out.key(rawValue(action));
        out.beginArray();
        for (const auto& binding : list) {
            stored::writeBinding(out, binding);
        }
        out.endArray();
    }
    out.endObject();
    out.key("off");
    writeActions(out, off);
    out.key("doubleTap");
    stored::writeDoubleTap(out, doubleTap);
    out.key("lookTalkMode");
    out.string(rawValue(lookTalkMode));
    out.key("voiceOverKeepChords");
    out.boolean(voiceOverKeepChords);
    out.key("forced");
    writeActions(out, forced);
    out.key("notices");
    out.beginArray();
    for (const auto& notice : notices) {
        out.beginObject();
        out.key("id");
        out.string(notice.id);
        out.key("action");
        out.string(rawValue(notice.action));
        out.key("text");
        out.string(notice.text);
        out.endObject();
    }
    out.endArray();
    out.key("notifiedClashes");
    out.beginArray();
    for (const auto& key : notifiedClashes) {
        out.string(key);
    }
    out.endArray();
    out.key("hintDone");
    out.boolean(hintDone);
    out.endObject();
    return out.take();
}

ShortcutState ShortcutState::fromJson(std::string_view text) {
    const auto parsed = stored::parse(text);
    if (!parsed || !parsed->is_object()) {
        throw ShortcutFormatError("Expected to decode a dictionary but found something else.");
    }
    const auto& root = *parsed;
    ShortcutState state;
    // A new state starts with pasteShelf off. Without this line a person who had switched it on
    // would find it off again after loading. It also means that a missing or unreadable off list
    // leaves every action on.
    state.off.clear();
    if (const auto* v = stored::member(root, "version")) {
        state.version = stored::asInt(*v).value_or(1);
    }
    state.bindings = readBindings(stored::member(root, "bindings"));
    for (const auto action : readActionSet(stored::member(root, "off"))) {
        state.off.insert(action);
    }
    if (const auto* v = stored::member(root, "doubleTap")) {
        // If reading throws, the assignment never happens and the double tap keeps its default
        // values.
        try {
            state.doubleTap = stored::readDoubleTap(*v);
        } catch (const ShortcutFormatError&) {
        }
    }
    if (const auto* v = stored::member(root, "lookTalkMode"); v && v->is_string()) {
        state.lookTalkMode = lookTalkModeFrom(std::string_view(v->get_string())).value_or(LookTalkMode::hold);
    }
    state.voiceOverKeepChords = readBool(stored::member(root, "voiceOverKeepChords"));
    for (const auto action : readActionSet(stored::member(root, "forced"))) {
        state.forced.insert(action);
    }
    if (const auto* v = stored::member(root, "notices"); v && v->is_array()) {
        for (const auto& element : v->get_array()) {
            if (auto notice = readNotice(element)) {
                state.notices.push_back(std::move(*notice));
            }
        }
    }
    if (const auto* v = stored::member(root, "notifiedClashes"); v && v->is_array()) {
        // Keys are gathered aside and stored only if every element is a string, so one bad element
        // leaves the set empty. Notices above are more lenient and lose just the bad ones.
        std::set<std::string> keys;
        bool allStrings = true;
        for (const auto& element : v->get_array()) {
            if (!element.is_string()) {
                allStrings = false;
                break;
            }
            keys.emplace(element.get_string());
        }
        if (allStrings) {
            state.notifiedClashes = std::move(keys);
        }
    }
    state.hintDone = readBool(stored::member(root, "hintDone"));
    return state;
}

// ShortcutDefaults

namespace ShortcutDefaults {

const ShortcutState& v1() {
    // Built on the first call and shared from then on; callers get a const reference and must copy
    // it to edit.
    static const ShortcutState state = [] {
        using enum ShortcutAction;
        const auto co = [](std::int64_t code) {
            return ShortcutBinding::chord(KeyChord::controlOption(code));
        };
        // Key code 49 serves three actions told apart by modifiers alone: control-option for
        // handsFree, option for summon, option-shift for muteWakeWord. Changing the modifiers of
        // one can make it collide with another. Actions with empty lists are present but have no
        // key.
        ShortcutBindings b{
            {lookTalk, {kDefaultLookTalk}},
            {handsFree, {co(49)}},
            {summon, {ShortcutBinding::chord(KeyChord{49, ChordModifiers::option})}},
            {showMeWhere, {}},
            {stopTalking, {ShortcutBinding::watched(KeyChord::escape)}},
            {muteMe, {co(46)}},
            {endConversation, {co(13)}},
            {muteWakeWord,
             {ShortcutBinding::chord(KeyChord{49, ChordModifiers::option | ChordModifiers::shift})}},
            {shelf, {co(1)}},
            {home, {co(4)}},
            {captureNote, {co(21)}},
            {pasteShelf, {co(9)}},
            {openMain, {co(31)}},
            {handsStop, {co(53)}},
            {cheatSheet, {co(44)}},
            {pause, {}},
        };
        // pasteShelf has a chord above yet starts switched off, so switching it on is enough to
        // make the chord usable.
        return ShortcutState::make(std::move(b), offByDefault());
    }();
    return state;
}

const std::set<ShortcutAction>& offByDefault() {
    // The initializer of ShortcutState::off names the same action; the two must change together,
    // or a default-made state and the factory state would differ.
    static const std::set<ShortcutAction> set{ShortcutAction::pasteShelf};
    return set;
}

HoldKey holdKey() {
    return HoldKey::modifiers(HeldModifiers::lookDefault);
}

// Returns a copy, which is empty both for an action without an entry and for one whose list is
// empty.
std::vector<ShortcutBinding> bindingsFor(ShortcutAction action) {
    const auto it = v1().bindings.find(action);
    return it == v1().bindings.end() ? std::vector<ShortcutBinding>{} : it->second;
}

std::optional<KeyChord> chordFor(ShortcutAction action) {
    return v1().chordFor(action);
}

} // namespace ShortcutDefaults

// ShortcutLabels

namespace ShortcutLabels {

namespace {

namespace bj = boost::json;

/// The cheat sheet's chord on the / key, which shows as the "?" that ⇧/ types.
std::optional<KeyChord> questionMarkChord(const ShortcutBinding& binding,
                                          std::optional<ShortcutAction> action) {
    // Both the action and the key must match, so the slash key bound to another action, or passed
    // without an action, keeps its ordinary text.
    if (action != ShortcutAction::cheatSheet) {
        return std::nullopt;
    }
    const auto chord = binding.chordLike();
    if (!chord || chord->keyCode != KeyCode::slash) {
        return std::nullopt;
    }
    return chord;
}

// Gives no value rather than an empty string when there are no bindings. Texts follow list order,
// so A and B become "A or B", and for hands-free an enabled double tap comes first.
template <class Text>
std::optional<std::string> joined(ShortcutAction action, const ShortcutState& state, Text text) {
    const auto list = state.bindingsFor(action);
    if (list.empty()) {
        return std::nullopt;
    }
    std::string out;
    for (const auto& binding : list) {
        if (!out.empty()) {
            out += " or ";
        }
        out += text(binding, action);
    }
    return out;
}

} // namespace

std::string symbols(const ShortcutBinding& binding, std::optional<ShortcutAction> action) {
    if (const auto chord = questionMarkChord(binding, action)) {
        // Shift is removed because the question mark already implies it; other modifiers stay in
        // front, so ⌃⌥ with slash shows as ⌃⌥?.
        return chord->modifiers.subtracting(ChordModifiers::shift).symbols() + "?";
    }
    return binding.symbols();
}

std::string words(const ShortcutBinding& binding, std::optional<ShortcutAction> action) {
    if (const auto chord = questionMarkChord(binding, action)) {
        std::string out;
        // Each word brings its own trailing space, so a chord with no modifier but shift reads
        // simply "question mark".
        for (const auto& w : chord->modifiers.subtracting(ChordModifiers::shift).words()) {
            out += w + " ";
        }
        return out + "question mark";
    }
    return binding.words();
}

// Ignores whether the action is on, as spoken does; hint is the variant that checks.
std::optional<std::string> label(ShortcutAction action, const ShortcutState& state) {
    return joined(action, state, [](const auto& b, auto a) { return symbols(b, a); });
}

std::optional<std::string> hint(ShortcutAction action, const ShortcutState& state) {
    if (state.off.contains(action)) {
        return std::nullopt;
    }
    return label(action, state);
}

std::optional<std::string> spoken(ShortcutAction action, const ShortcutState& state) {
    return joined(action, state, [](const auto& b, auto a) { return words(b, a); });
}

} // namespace ShortcutLabels

} // namespace tandro::device
