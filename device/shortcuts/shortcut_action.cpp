/*
 * Turns each shortcut action, group and context into the names, wording and rules that go with it,
 * and turns raw names back into values. Lookups by name go through one table whose positions
 * follow the enum's declaration order, so the enum and the table have to change together. Wording
 * is built on each call from the current brand, so nothing here caches a brand name or pronoun.
 * The lists are function-local statics, built on first use and handed out by reference afterwards.
 * Unknown names come back as an empty optional rather than an error.
 */
#include "device/shortcuts/shortcut_action.hpp"

#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/shortcuts/shortcut_binding.hpp"

#include <array>

namespace tandro::device {

namespace {

// Indexed by the enumerator's number, so entry n has to name enumerator n. Inserting an action in
// the middle of the enum without a matching entry here would shift each later name onto the wrong
// action. These strings are what is stored, so changing one makes values already saved under it
// unreadable.
constexpr std::array<std::string_view, 16> kActionNames{
    "lookTalk",        "handsFree",    "summon",     "showMeWhere", "stopTalking", "muteMe",
    "endConversation", "muteWakeWord", "shelf",      "home",        "captureNote", "pasteShelf",
    "openMain",        "handsStop",    "cheatSheet", "pause"};

const std::string& brand() {
    return KitBrand::current().name;
}
// The curly quotes are part of the result, so callers put the phrase into a sentence without
// adding their own.
std::string wakePhrase() {
    return "“" + KitBrand::current().wake.phrase + "”";
}

} // namespace

// Uses the enum value as an index with no range check, so the value has to be a declared action.
// For example, summon is number 2 and gives "summon".
std::string_view rawValue(ShortcutAction action) {
    return kActionNames[static_cast<std::size_t>(action)];
}

// The match is exact, including case. "shelf" is found at index 8 and becomes the action with that
// number, while "Shelf" or an empty string gives no action.
std::optional<ShortcutAction> shortcutActionFrom(std::string_view raw) {
    for (std::size_t i = 0; i < kActionNames.size(); ++i) {
        if (kActionNames[i] == raw) {
            return static_cast<ShortcutAction>(i);
        }
    }
    return std::nullopt;
}

namespace ShortcutActions {

const std::vector<ShortcutAction>& allCases() {
    static const std::vector<ShortcutAction> list = [] {
        std::vector<ShortcutAction> out;
        // The list is as long as the name table, so an action without a table entry would be left
        // out here and in the settings order.
        for (std::size_t i = 0; i < kActionNames.size(); ++i) {
            out.push_back(static_cast<ShortcutAction>(i));
        }
        return out;
    }();
    return list;
}

const std::vector<ShortcutAction>& settingsOrder() {
    static const std::vector<ShortcutAction> list = [] {
        std::vector<ShortcutAction> out;
        for (const auto action : allCases()) {
            // Skipped here and appended after the loop, so the list still holds each action once.
            // handsStop goes from index 13 to 15, and cheatSheet and pause each move up by one.
            if (action != ShortcutAction::handsStop) {
                out.push_back(action);
            }
        }
        out.push_back(ShortcutAction::handsStop);
        return out;
    }();
    return list;
}

// Written out by hand because its order differs from the enum's: summon comes before handsFree. It
// is a subset, so an action such as lookTalk or pause is absent.
const std::vector<ShortcutAction>& legacyLibraryActions() {
    using enum ShortcutAction;
    static const std::vector<ShortcutAction> list{summon,      handsFree,  shelf,        home,
                                                  captureNote, pasteShelf, muteWakeWord, handsStop};
    return list;
}

} // namespace ShortcutActions

std::string title(ShortcutAction action) {
    using enum ShortcutAction;
    switch (action) {
    case lookTalk:
        return "Look & talk";
    case handsFree:
        return "Hands-free conversation";
    case summon:
        return "Ask " + brand();
    case showMeWhere:
        return "Show me where";
    case stopTalking:
        return "Stop talking and pointing";
    case muteMe:
        return "Mute me";
    case endConversation:
        return "End the conversation";
    case muteWakeWord:
        return "Mute " + wakePhrase();
    case shelf:
        return "Screenshot shelf";
    case home:
        return brand() + " Home";
    case captureNote:
        return "Capture with a note";
    case pasteShelf:
        return "Paste the newest shelf item";
    case openMain:
        return "Open " + brand();
    case handsStop:
        return "Stop a background task";
    case cheatSheet:
        return "Show keyboard shortcuts";
    case pause:
        return "Pause or resume " + brand();
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new action has no title.
    return {};
}

std::string sheetTitle(ShortcutAction action) {
    return action == ShortcutAction::cheatSheet ? "This sheet" : title(action);
}

// Most actions keep their raw name. lookTalk becomes "lookTalkHold", and two names contain the
// brand: for a brand called "Acme", home gives "acmeHome" and pause gives "pauseAcme". Those two
// names therefore change whenever the brand name does.
std::string libraryName(ShortcutAction action) {
    switch (action) {
    case ShortcutAction::lookTalk:
        return "lookTalkHold";
    case ShortcutAction::home:
        return text::lowercased(brand()) + "Home";
    case ShortcutAction::pause:
        return "pause" + brand();
    default:
        return std::string(rawValue(action));
    }
}

// Groups are ranges of the declaration order, so the place of an action in the enum decides its
// group. Numbers 0 to 3 are talk, 4 to 7 are whileTalking, and the rest are onThisComputer. The
// tests run from low to high, and each relies on the earlier one having returned. A new action
// appended at the end lands in onThisComputer.
ShortcutGroup group(ShortcutAction action) {
    const auto index = static_cast<int>(action);
    if (index <= static_cast<int>(ShortcutAction::showMeWhere)) {
        return ShortcutGroup::talk;
    }
    if (index <= static_cast<int>(ShortcutAction::muteWakeWord)) {
        return ShortcutGroup::whileTalking;
    }
    return ShortcutGroup::onThisComputer;
}

// An empty result means the action is not tied to a particular situation. A new action gets that
// answer by default, so one that works only at certain times needs its own case here.
std::optional<ShortcutContext> context(ShortcutAction action) {
    switch (action) {
    case ShortcutAction::muteMe:
    case ShortcutAction::endConversation:
        return ShortcutContext::conversation;
    case ShortcutAction::muteWakeWord:
        return ShortcutContext::wakeWord;
    case ShortcutAction::handsStop:
        return ShortcutContext::handsTask;
    default:
        return std::nullopt;
    }
}

// Must agree with requiredWhy: the actions that are not free here are the ones that have a reason
// there.
OffRule offRule(ShortcutAction action) {
    switch (action) {
    case ShortcutAction::stopTalking:
        return OffRule::always;
    case ShortcutAction::handsStop:
        return OffRule::requiredWhileHandsAllowed;
    default:
        return OffRule::free;
    }
}

std::optional<std::string> requiredWhy(ShortcutAction action) {
    switch (action) {
    case ShortcutAction::stopTalking:
        return "Esc always stops " + brand() + " talking.";
    case ShortcutAction::handsStop:
        return "Needed to stop " + brand() + " using your Mac.";
    default:
        return std::nullopt;
    }
}

// Several of these lines repeat the text of caption for the action's context, word for word. The
// mute and end-conversation line matches the conversation caption, and the handsStop line opens
// with the handsTask one, so a change of wording belongs in both places.
std::optional<std::string> detail(ShortcutAction action, const HoldKey& holdKey) {
    using enum ShortcutAction;
    const auto& pronouns = KitBrand::current().pronouns;
    switch (action) {
    case lookTalk:
        return "Hold, speak, let go. One picture of the window under the pointer, for that question. Hold "
               "and "
               "drag to circle something.";
    case handsFree:
        return "Start or end. He keeps listening after each answer.";
    case summon:
        return "Opens the bar, no screen. Hold to talk.";
    // The only case that reads holdKey. Its symbols are inserted so that the hint follows the key
    // the person has chosen.
    case showMeWhere:
        return "Talk, and " + pronouns.subject + " only points. Or hold " + holdKey.symbols() +
               " and say “show me…”.";
    case stopTalking:
        return "Esc still reaches the app you’re in.";
    case muteMe:
    case endConversation:
        return "Only while a conversation is open.";
    case muteWakeWord:
        return "Only while Listen for " + wakePhrase() + " is on.";
    case shelf:
        return "Show or hide it.";
    case captureNote:
        return "Take a screenshot and say what it’s for.";
    case openMain:
        return "The main window.";
    case handsStop:
        return "Only while " + brand() + " is using your Mac. Needed to stop " + pronouns.object +
               ", so it can’t be turned off.";
    case cheatSheet:
        return "The cheat sheet.";
    // Listed by name rather than left to a default, so that having no explanation is a deliberate
    // answer for these actions.
    case home:
    case pasteShelf:
    case pause:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string_view rawValue(ShortcutGroup group) {
    switch (group) {
    case ShortcutGroup::talk:
        return "talk";
    case ShortcutGroup::whileTalking:
        return "whileTalking";
    case ShortcutGroup::onThisComputer:
        // The raw text differs from the enumerator's name. Code that needs the text has to call
        // rawValue, since "onThisComputer" is not accepted by shortcutGroupFrom.
        return "onYourMac";
    }
    return {};
}

// Searches through rawValue, so both directions share one set of strings. A group missing from
// allCases could be written but not read back.
std::optional<ShortcutGroup> shortcutGroupFrom(std::string_view raw) {
    for (const auto g : ShortcutGroups::allCases()) {
        if (rawValue(g) == raw) {
            return g;
        }
    }
    return std::nullopt;
}

const std::vector<ShortcutGroup>& ShortcutGroups::allCases() {
    static const std::vector<ShortcutGroup> list{ShortcutGroup::talk, ShortcutGroup::whileTalking,
                                                 ShortcutGroup::onThisComputer};
    return list;
}

std::string title(ShortcutGroup group) {
    switch (group) {
    case ShortcutGroup::talk:
        return "Talk to " + brand();
    case ShortcutGroup::whileTalking:
        return "While talking";
    case ShortcutGroup::onThisComputer:
        return brand() + " on your Mac";
    }
    return {};
}

std::string sheetTitle(ShortcutGroup group) {
    switch (group) {
    case ShortcutGroup::talk:
        return "Talk and look";
    case ShortcutGroup::whileTalking:
        return "While talking";
    case ShortcutGroup::onThisComputer:
        return "On your Mac";
    }
    return {};
}

std::string_view rawValue(ShortcutContext context) {
    switch (context) {
    case ShortcutContext::conversation:
        return "conversation";
    case ShortcutContext::handsTask:
        return "handsTask";
    case ShortcutContext::wakeWord:
        return "wakeWord";
    }
    return {};
}

// Works like the group lookup: exact text, with an empty result for an unknown name.
std::optional<ShortcutContext> shortcutContextFrom(std::string_view raw) {
    for (const auto c : ShortcutContexts::allCases()) {
        if (rawValue(c) == raw) {
            return c;
        }
    }
    return std::nullopt;
}

const std::vector<ShortcutContext>& ShortcutContexts::allCases() {
    static const std::vector<ShortcutContext> list{ShortcutContext::conversation, ShortcutContext::handsTask,
                                                   ShortcutContext::wakeWord};
    return list;
}

// Words the condition that context reports, so it applies only to actions for which context
// returns a value.
std::string caption(ShortcutContext context) {
    switch (context) {
    case ShortcutContext::conversation:
        return "Only while a conversation is open.";
    case ShortcutContext::handsTask:
        return "Only while " + brand() + " is using your Mac.";
    case ShortcutContext::wakeWord:
        return "Only while Listen for " + wakePhrase() + " is on.";
    }
    return {};
}

} // namespace tandro::device
