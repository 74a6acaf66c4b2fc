#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

struct HoldKey;

enum class ShortcutGroup { talk, whileTalking, onThisComputer };
enum class ShortcutContext { conversation, handsTask, wakeWord };
/// Whether the person may switch an action off. Not stored.
enum class OffRule { free, always, requiredWhileHandsAllowed };

/// The sixteen shortcuts of the device layer, in declaration order. The raw value (the case name) is what is
/// stored.
enum class ShortcutAction {
    lookTalk,
    handsFree,
    summon,
    showMeWhere,
    stopTalking,
    muteMe,
    endConversation,
    muteWakeWord,
    shelf,
    home,
    captureNote,
    pasteShelf,
    openMain,
    handsStop,
    cheatSheet,
    pause,
};

std::string_view rawValue(ShortcutAction action);
std::optional<ShortcutAction> shortcutActionFrom(std::string_view raw);

namespace ShortcutActions {
const std::vector<ShortcutAction>& allCases();
/// Declaration order with `handsStop` moved to the end.
const std::vector<ShortcutAction>& settingsOrder();
/// The actions of the older stored form, in its order.
const std::vector<ShortcutAction>& legacyLibraryActions();
} // namespace ShortcutActions

std::string title(ShortcutAction action);
/// The cheat sheet's title: "This sheet" for `cheatSheet`, else `title`.
std::string sheetTitle(ShortcutAction action);
/// The action's name in the older stored form.
std::string libraryName(ShortcutAction action);
ShortcutGroup group(ShortcutAction action);
std::optional<ShortcutContext> context(ShortcutAction action);
OffRule offRule(ShortcutAction action);
/// Why the action must keep a key; none for actions that may go without.
std::optional<std::string> requiredWhy(ShortcutAction action);
/// The one-line explanation; `showMeWhere` names the hold key.
std::optional<std::string> detail(ShortcutAction action, const HoldKey& holdKey);

std::string_view rawValue(ShortcutGroup group);
std::optional<ShortcutGroup> shortcutGroupFrom(std::string_view raw);
namespace ShortcutGroups {
const std::vector<ShortcutGroup>& allCases();
}
std::string title(ShortcutGroup group);
std::string sheetTitle(ShortcutGroup group);

std::string_view rawValue(ShortcutContext context);
std::optional<ShortcutContext> shortcutContextFrom(std::string_view raw);
namespace ShortcutContexts {
const std::vector<ShortcutContext>& allCases();
}
std::string caption(ShortcutContext context);

} // namespace tandro::device
