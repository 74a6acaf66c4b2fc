#pragma once

#include "core/json_value.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// The gate's answer: tier 1 may run, 2 needs the owner's OK, 3 is refused whatever an approval says.
struct GateDecision {
    int tier = 1;
    std::string reason;
    bool operator==(const GateDecision&) const = default;
};

/// Facts about the element an action lands on. `ownApp` is never written to JSON.
struct ComputerTargetInfo {
    std::optional<std::string> bundleId;
    std::optional<std::string> app;
    std::optional<std::string> role;
    std::optional<std::string> subrole;
    std::optional<std::string> title;
    std::optional<std::string> desc;
    std::optional<std::string> help;
    std::optional<std::vector<std::string>> ancestors;
    std::optional<std::string> windowTitle;
    std::optional<std::string> context;
    std::optional<bool> secure;
    bool ownApp = false;
    /// The element there could not be read: its app did not answer in time. Never sent.
    bool unanswered = false;

    bool operator==(const ComputerTargetInfo&) const = default;

    /// The first non-blank of title, description and help (trimmed), else the first non-empty ancestor.
    std::string name() const;

    /// Only the present keys; "description" for `desc`.
    JSONValue toJSON() const;
    /// Every key optional; a key of the wrong kind is left absent. `ownApp` is false.
    static ComputerTargetInfo fromJSON(const JSONValue& value);
};

/// What the engine may do to the desktop: pure functions over constant tables. The tables hold the original
/// platform's bundle identifiers followed by the Linux app ids of the same label (device/linux_app_ids.hpp).
///
/// Key combos are read as they will be posted: "cmd" and "command" are the primary modifier Ctrl, "super",
/// "meta" and "win" the Super key, "option" and "opt" Alt, "control" Ctrl.
namespace ComputerGate {

const std::vector<std::string>& hardBlocked();
const std::vector<std::string>& defaultOffLimits();
const std::vector<std::string>& formerDefaultOffLimits();
const std::vector<std::string>& terminalApps();
const std::vector<std::string>& ideApps();
const std::vector<std::string>& commsApps();
const std::vector<std::string>& settingsApps();
const std::vector<std::string>& browsers();
const std::vector<std::string>& fileManagerApps();
const std::vector<std::string>& scriptApps();

/// The key an app id is stored and compared under: lower-cased, ASCII only (not locale-aware).
std::string appKey(std::string_view id);
/// "\r\n" and then every other "\r" as "\n".
std::string normalisedLineBreaks(std::string_view text);

/// Tier 2 for every Shortcut run.
const GateDecision& shortcut();

struct KeyCombo {
    std::vector<std::string> mods; ///< sorted, without repeats
    std::string key;               ///< empty when there is none
    bool operator==(const KeyCombo&) const = default;
};

/// Tier 3 for this program, the apps never touched and the off-limits list. The one rule of what is off
/// limits: the screen readers ask it too, with `ownApp` false.
std::optional<GateDecision> appBlocked(const std::optional<std::string>& bundleId,
                                       const std::vector<std::string>& offLimits, bool ownApp);
/// Whether the id is one of the list's or looks like one: compared by UTS 39 skeletons, whatever the case.
bool has(const std::vector<std::string>& list, const std::optional<std::string>& id);
/// Text as names and labels are read: NFKC, without format characters (U+200B) and accents, lower case, and
/// in each word whose every letter looks like ASCII letters (by its confusable skeleton), those letters (a
/// Cyrillic "е" is "e", "ﬀ" is "ff"), taken after the accents went and the case was lowered ("Í" is "i"). A
/// word with a letter that looks like none keeps its own letters. One letter leaves its skeleton: a small
/// palochka ("ӏ"), whose skeleton is an i, reads as the "l" of the bare stroke it is drawn as. The gate's
/// tables are compared not with this reading but by skeletons, which tell no capital I from a small l.
std::string comparableText(std::string_view text);
/// The comparable text's runs of ASCII letters and digits, apostrophes dropped.
std::vector<std::string> words(std::string_view text);
std::optional<std::string> riskyWord(const std::optional<std::string>& text);
KeyCombo parseKeyCombo(std::string_view combo);
GateDecision classifyKeyCombo(std::string_view combo);
GateDecision classifyClick(const std::optional<ComputerTargetInfo>& target,
                           const std::vector<std::string>& offLimits);
/// A middle click pastes the primary selection where it lands, so in a terminal it runs what is selected.
/// `windowApp` is the app of the window under the pointer, for a target without one.
GateDecision classifyMiddleClick(const std::optional<ComputerTargetInfo>& target,
                                 const std::optional<std::string>& windowApp,
                                 const std::vector<std::string>& offLimits);
GateDecision classifyKey(std::string_view combo, const std::optional<ComputerTargetInfo>& focus,
                         const std::optional<std::string>& front, const std::vector<std::string>& offLimits,
                         const std::optional<std::string>& line);
/// `typedBefore`: what was typed into the same field before (TerminalLines::typedBefore), so that a number
/// typed in pieces is seen whole.
GateDecision classifyType(std::string_view text, const std::optional<ComputerTargetInfo>& focus,
                          const std::optional<std::string>& front, bool secureInput,
                          const std::vector<std::string>& offLimits, const std::optional<std::string>& line,
                          std::string_view typedBefore = {});
/// A group of 13 to 19 digits (of any script) that passes the Luhn check; single spaces of any kind and
/// dashes may stand between digits.
bool looksLikeCardNumber(std::string_view text);
bool isSearchField(const ComputerTargetInfo& target);
bool isTerminalFocus(const std::optional<std::string>& app, const std::optional<ComputerTargetInfo>& focus);
std::optional<GateDecision> sensitiveField(const std::vector<std::string>& labels);
std::vector<std::string> scriptTargets(std::string_view script);
GateDecision classifyScript(std::string_view script);
GateDecision classifyUrl(std::string_view url);
GateDecision classifyOpenApp(const std::optional<std::string>& bundleId,
                             const std::vector<std::string>& offLimits);
/// The first 32 hexadecimal digits of the text's SHA-256.
std::string scriptHash(std::string_view text);

// Terminal command lines.

/// The words of one command line; none when it holds a shell operator or ends inside a quote.
std::optional<std::vector<std::string>> shellWords(std::string_view line);
/// Every command of the pipeline only reads.
bool readOnlyCommand(std::string_view line);
/// The command lines a typed text submits; none for a line whose beginning is not known.
std::vector<std::optional<std::string>> terminalCommands(std::string_view text,
                                                         const std::optional<std::string>& line);
GateDecision classifyTerminalRun(const std::vector<std::optional<std::string>>& commands,
                                 const std::optional<std::string>& app);
/// The combo submits the terminal's line.
bool runsTerminalLine(std::string_view combo);
/// The character by which the combo submits the line ("\r", "\n", or U+000F, which runs the line and puts
/// the next one of the history on it); none when it does not.
std::optional<char32_t> terminalRunCharacter(std::string_view combo);
/// The first character of the text that a terminal takes as an editing or running key when it is typed: a
/// C0 control other than tab, line feed and carriage return, DEL, or a C1 control.
std::optional<char32_t> terminalControl(std::string_view text);
/// Tier 2, naming the control character.
GateDecision terminalControlDecision(char32_t control, const std::optional<std::string>& app);

} // namespace ComputerGate

} // namespace tandro::device
