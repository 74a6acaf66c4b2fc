/*
 * Builds the shortcut sheet afresh on each call from the shortcut state, the clashing actions and
 * the menu key overrides. In the first three groups rows come from the bindings of actions, and an
 * action with nothing to show is left out. The last group starts from a fixed table whose keys an
 * override can replace. Groups and rows appear in the order in which the code adds them.
 */
#include "device/shortcuts/cheat_sheet_content.hpp"

#include "core/kit_brand.hpp"

namespace tandro::device::CheatSheetContent {

namespace {

// A row needs at least one binding or extra text; being off or clashing is a flag on the row and
// does not remove it. Bindings come first, then extras, as symbols to show and as words to speak.
// Two spoken parts A and B are joined as “A or B”.
std::optional<Row> row(const ShortcutState& state, const std::set<ShortcutAction>& clashes,
                       ShortcutAction action, const std::vector<std::string>& extra = {}) {
    const auto bindings = state.bindingsFor(action);
    if (bindings.empty() && extra.empty()) {
        return std::nullopt;
    }
    Row out;
    std::vector<std::string> spoken;
    for (const auto& binding : bindings) {
        out.keys.push_back(ShortcutLabels::symbols(binding, action));
        spoken.push_back(ShortcutLabels::words(binding, action));
    }
    for (const auto& text : extra) {
        out.keys.push_back(text);
        spoken.push_back(text);
    }
    for (const auto& text : spoken) {
        out.spoken += (out.spoken.empty() ? "" : " or ") + text;
    }
    out.id = std::string(rawValue(action));
    out.title = sheetTitle(action);
    out.off = state.off.contains(action);
    out.clash = clashes.contains(action);
    if (const auto c = context(action)) {
        out.note = caption(*c);
    }
    return out;
}

void add(std::vector<Row>& rows, std::optional<Row> r) {
    if (r) {
        rows.push_back(std::move(*r));
    }
}

} // namespace

const std::vector<WindowKey>& windowKeys() {
    // The brand name is read once, when the list is first built, whereas the group title in groups
    // reads it at each call.
    static const std::vector<WindowKey> list = [] {
        const std::string name = KitBrand::current().name;
        // The second field is the menu title by which groups looks up an override, so it must
        // match the map's key exactly, ellipsis included. The first entry has none and its keys
        // stay fixed.
        return std::vector<WindowKey>{
            {"Go to a page", std::nullopt, "⌘1–⌘9", "Command 1 to Command 9"},
            {"Files", "Files", "⇧⌘F", "Shift Command F"},
            {"Find", "Find…", "⌘F", "Command F"},
            {"Settings", "Settings…", "⌘,", "Command Comma"},
            {"Open " + name + " (menu)", "Open " + name, "⌘J", "Command J"},
        };
    }();
    return list;
}

std::vector<Group> groups(const ShortcutState& state, const std::set<ShortcutAction>& clashes,
                          const std::map<std::string, KeyChord>& overrides) {
    using enum ShortcutAction;
    std::vector<Group> out;

    Group talkGroup{sheetTitle(ShortcutGroup::talk), {}};
    add(talkGroup.rows, row(state, clashes, lookTalk));
    const auto holdKey = state.holdKey();
    // Circling is no action of its own: the row is made by hand from the hold key, shares the off
    // flag of lookTalk and is not marked as a clash.
    if (holdKey.canCircle()) {
        talkGroup.rows.push_back(Row{"circle",
                                     "Circle to ask",
                                     {"hold " + holdKey.symbols() + " + drag"},
                                     "hold " + holdKey.words() + " and drag",
                                     state.off.contains(lookTalk),
                                     false,
                                     std::nullopt});
    }
    add(talkGroup.rows, row(state, clashes, handsFree));
    add(talkGroup.rows, row(state, clashes, summon));
    // The phrase to say is an extra, so this row appears even when the action has no binding.
    add(talkGroup.rows, row(state, clashes, showMeWhere, {"say “show me…”"}));
    out.push_back(std::move(talkGroup));

    Group whileGroup{sheetTitle(ShortcutGroup::whileTalking), {}};
    for (const auto action : {stopTalking, muteMe, endConversation, muteWakeWord, handsStop}) {
        add(whileGroup.rows, row(state, clashes, action));
    }
    // Added even when it has no rows, so the result keeps its four groups in a fixed order.
    out.push_back(std::move(whileGroup));

    Group macGroup{sheetTitle(ShortcutGroup::onThisComputer), {}};
    for (const auto action : {shelf, home, captureNote, pasteShelf, openMain, cheatSheet, pause}) {
        add(macGroup.rows, row(state, clashes, action));
    }
    out.push_back(std::move(macGroup));

    Group windowGroup{"In " + KitBrand::current().name + "’s windows", {}};
    for (const auto& entry : windowKeys()) {
        Row r{"win-" + entry.title, entry.title, {entry.keys}, entry.spoken, false, false, std::nullopt};
        if (entry.menuTitle) {
            // An override replaces both the shown and the spoken form, so that the two stay in
            // agreement.
            if (const auto it = overrides.find(*entry.menuTitle); it != overrides.end()) {
                r.keys = {it->second.symbols()};
                r.spoken = it->second.words();
            }
        }
        windowGroup.rows.push_back(std::move(r));
    }
    out.push_back(std::move(windowGroup));
    return out;
}

} // namespace tandro::device::CheatSheetContent
