// What the assistant sends the gate (a key combo, a text to type, the terminal line it lands on): nothing
// throws; a combo's modifiers are sorted, distinct and lower-case; every decision has a tier of 1 to 3 and a
// reason; a line with a shell operator has no words; a text submits one command per line break; a terminal
// line the model knows never holds a line break or a control; a control typed into a terminal is never
// ordinary; a text in any case holds a table word when it holds one in small letters (an l, 1 or | aside).
#include "device/computer/computer_gate.hpp"
#include "base/text/utf8.hpp"
#include "device/computer/terminal_lines.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>

using namespace tandro;
using namespace tandro::device;

namespace {

void decided(const GateDecision& d) {
    fuzz::require(d.tier >= 1 && d.tier <= 3, "a tier of 1 to 3");
    fuzz::require(!d.reason.empty(), "a reason");
}

} // namespace

TANDRO_FUZZ_TARGET(computer_gate) {
    if (!text::isWellFormedUtf8(input))
        return;
    fuzz::Input in(input);
    const std::string combo(in.field());
    const std::string typed(in.field());
    const std::string line(in.rest());

    const auto parsed = ComputerGate::parseKeyCombo(combo);
    fuzz::require(std::is_sorted(parsed.mods.begin(), parsed.mods.end()), "modifiers sorted");
    fuzz::require(std::adjacent_find(parsed.mods.begin(), parsed.mods.end()) == parsed.mods.end(),
                  "modifiers distinct");
    for (const auto& m : parsed.mods)
        fuzz::require(!m.empty() && m.find('+') == std::string::npos, "a modifier is one word");

    ComputerTargetInfo focus;
    focus.bundleId = "org.gnome.Terminal";
    decided(ComputerGate::classifyKey(combo, focus, std::nullopt, {}, line));
    const auto intoTerminal = ComputerGate::classifyType(typed, focus, std::nullopt, false, {}, line);
    decided(intoTerminal);
    if (ComputerGate::terminalControl(typed) && !ComputerGate::looksLikeCardNumber(typed))
        fuzz::require(intoTerminal.tier == 2, "a typed control needs the OK");
    ComputerTargetInfo button;
    button.role = "AXButton";
    button.title = typed;
    button.context = line;
    decided(ComputerGate::classifyClick(button, {}));
    decided(ComputerGate::classifyMiddleClick(button, "kitty", {}));
    if (auto sensitive = ComputerGate::sensitiveField({typed, line}))
        decided(*sensitive);
    // A table word is read in any case: one found in small letters is found in capitals, and in a casing of
    // its letters the input picks, too. An l, 1 or bar is left out: case decides whether it stands for a
    // capital I or a small l.
    if (std::all_of(typed.begin(), typed.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z') && c != 'l' && c != '1' &&
                   c != '|';
        })) {
        const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        std::string upper = typed;
        std::string mixed = typed;
        for (std::size_t k = 0; k < typed.size(); ++k) {
            upper[k] = up(typed[k]);
            if ((line.empty() ? k : static_cast<unsigned char>(line[k % line.size()]) + k) % 2)
                mixed[k] = up(typed[k]);
        }
        for (const auto& written : {upper, mixed}) {
            if (ComputerGate::riskyWord(typed))
                fuzz::require(ComputerGate::riskyWord(written).has_value(), "risky in any case");
            if (ComputerGate::sensitiveField({typed}))
                fuzz::require(ComputerGate::sensitiveField({written}).has_value(),
                              "a field's words in any case");
        }
    }
    decided(ComputerGate::classifyType(typed, std::nullopt, "firefox-esr", false, {}, std::nullopt));
    decided(ComputerGate::classifyScript(typed));
    // An app id of any text: judged as the app it looks like.
    if (auto blocked = ComputerGate::appBlocked(typed, ComputerGate::defaultOffLimits(), false))
        decided(*blocked);
    (void)ComputerGate::has(ComputerGate::terminalApps(), typed);
    decided(ComputerGate::classifyUrl(typed));

    if (line.find_first_of(";&<>`\\\r\n") != std::string::npos)
        fuzz::require(!ComputerGate::shellWords(line), "a shell operator leaves no words");
    const auto commands = ComputerGate::terminalCommands(typed, line);
    const auto normal = ComputerGate::normalisedLineBreaks(typed);
    fuzz::require(commands.size() == static_cast<std::size_t>(std::count(normal.begin(), normal.end(), '\n')),
                  "one command per line break");
    decided(ComputerGate::classifyTerminalRun(commands, std::nullopt));

    TerminalLines lines;
    lines.typed(line, "kitty");
    lines.pressed(combo, "kitty", 2);
    lines.typed(typed, "kitty");
    if (auto known = lines.lineForReturn("kitty"))
        fuzz::require(known->find('\n') == std::string::npos && known->find('\r') == std::string::npos &&
                          !ComputerGate::terminalControl(*known),
                      "a known line holds no line break and no control");
}
