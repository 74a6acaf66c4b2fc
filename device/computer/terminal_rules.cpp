/*
 * Decides whether a line about to run in a terminal only reads, and turns that into a gate
 * decision: tier 1 for a read-only run, tier 2 for one that needs an OK. Typed text is cut into
 * commands by terminalCommands; classifyTerminalRun passes them to readOnlyCommand, which splits
 * at pipes and checks the words of the pieces against fixed lists. It works as an allow list, so a
 * command or git subcommand that isn't listed counts as one that may write. Separately,
 * terminalRunCharacter tells whether a key combination would run the line at all.
 */
#include "device/computer/computer_gate.hpp"

#include "base/text/regex.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_keys.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

// The shell rules of the gate: which command lines only read.
namespace tandro::device::ComputerGate {

namespace {

// Being listed is not enough: "sort -o out in" is still turned down by writingFlags. A command
// added here needs its writing options covered there or in writingArgPattern.
constexpr std::array<std::string_view, 33> kReadOnlyCommands{
    "ls",   "pwd",   "cat",  "head", "tail", "wc",       "grep",    "rg",       "find", "which", "whoami",
    "date", "uname", "file", "stat", "du",   "df",       "tree",    "echo",     "cd",   "clear", "history",
    "man",  "less",  "more", "jq",   "diff", "basename", "dirname", "realpath", "sort", "cut",   "column"};

// These pass with whatever arguments writingArgPattern lets through, apart from the reflog words
// tested in commandOnlyReads. A subcommand that lists in one form and changes things in another
// belongs in gitListOnly instead.
constexpr std::array<std::string_view, 12> kGitRead{"status",   "diff",     "log",       "show",
                                                    "blame",    "ls-files", "rev-parse", "describe",
                                                    "shortlog", "grep",     "reflog",    "whatchanged"};

// Maps a subcommand to the exact argument strings with which it only lists; "" stands for the bare
// subcommand. "git branch" passes, while "git stash" does not, because its one entry is "list".
const std::map<std::string_view, std::vector<std::string_view>>& gitListOnly() {
    static const std::map<std::string_view, std::vector<std::string_view>> table{
        {"branch", {"", "-a", "-r", "-v", "-vv", "--list", "--all", "--show-current", "--remotes"}},
        {"remote", {"", "-v", "--verbose"}},
        {"tag", {"", "-l", "--list"}},
        {"stash", {"list"}},
        {"worktree", {"list"}},
        {"config", {"--list", "-l", "--get"}},
    };
    return table;
}

// A pattern that doesn't compile comes back empty instead of throwing out of a static's
// initialiser, so callers must test the optional before searching.
std::optional<text::Regex> compile(std::string_view pattern) {
    try {
        return text::Regex(pattern);
    } catch (const text::RegexError&) {
        return std::nullopt;
    }
}

const std::map<std::string_view, std::optional<text::Regex>>& writingFlags() {
    static const std::map<std::string_view, std::optional<text::Regex>> table{
        {"sort", compile("^-[a-z]*o")},
        {"tree", compile("^-o")},
        {"file", compile("^-[a-z]*C")},
    };
    return table;
}

// Tried on each argument of every command, git included. The alternatives match as prefixes, so
// "--output=log" is caught by "--output"; only "-i" has to be the whole word.
const std::optional<text::Regex>& writingArgPattern() {
    static const auto pattern =
        compile("^(--output|-exec|-execdir|-ok|-okdir|-delete|-fprint|-fprintf|-fls|--pre|-i$|"
                "--in-place|--ext-diff|--textconv)");
    return pattern;
}

// A single pipe is left out on purpose of the split in readOnlyCommand, which judges each side of
// it by itself.
const std::optional<text::Regex>& shellOperatorPattern() {
    static const auto pattern = compile(R"([;&<>`\\]|\$\(|\|\||\r|\n)");
    return pattern;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Keeps empty pieces and returns at least one element, even for empty text: "a||b" at '|' gives
// "a", "", "b". terminalCommands relies on this when it drops the last piece.
std::vector<std::string> splitAt(std::string_view textIn, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = textIn.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(textIn.substr(start));
            return out;
        }
        out.emplace_back(textIn.substr(start, at - start));
        start = at + 1;
    }
}

// man runs its pager, and with -H a browser, as a command line of its own: one named in the line runs
// whatever it says.
bool manOnlyReads(const std::string& piece, const std::vector<std::string>& args) {
    if (piece.find("PAGER") != std::string::npos)
        return false;
    return std::none_of(args.begin(), args.end(), [](const std::string& a) {
        if (a.starts_with("--"))
            return a.starts_with("--pager") || a.starts_with("--html");
        // A cluster of short options ("-aP less") may hold either.
        return a.starts_with("-") && a.find_first_of("PH") != std::string::npos;
    });
}

bool commandOnlyReads(const std::string& piece) {
    const auto ws = shellWords(piece);
    if (!ws || ws->empty())
        return false;
    const auto& command = ws->front();
    // A slash means a program named by path, which the name in the list says nothing about; an
    // equals sign means a variable set ahead of the command, as in "A=1 ls".
    if (command.find_first_of("/=") != std::string::npos)
        return false;
    const std::vector<std::string> args(ws->begin() + 1, ws->end());
    if (const auto& pattern = writingArgPattern())
        for (const auto& a : args)
            if (pattern->search(a))
                return false;
    if (command == "git") {
        std::size_t i = 0;
        // Skips git's own options to reach the subcommand. "-C" also takes the next word, so a
        // bare "git -C" leaves i at 2 with one argument; the std::min below keeps the iterator
        // within the vector.
        while (i < args.size()) {
            if (args[i] == "--no-pager" || args[i] == "-P")
                i += 1;
            else if (args[i] == "-C")
                i += 2;
            else
                break;
        }
        const std::vector<std::string> rest(
            args.begin() + static_cast<std::ptrdiff_t>(std::min(i, args.size())), args.end());
        const std::string sub = rest.empty() ? "" : rest.front();
        // "reflog expire" and "reflog delete" empty the log that undoes resets and rebases.
        if (sub == "reflog" && std::any_of(rest.begin(), rest.end(), [](const std::string& w) {
                return w == "expire" || w == "delete";
            }))
            return false;
        if (std::find(kGitRead.begin(), kGitRead.end(), sub) != kGitRead.end())
            return true;
        // The remaining words are joined and compared as a whole, so options can't be combined:
        // "git branch -a -v" gives "-a -v", which is not in the table, and the line needs an OK.
        std::string tail;
        for (std::size_t k = 1; k < rest.size(); ++k)
            tail += (k > 1 ? " " : "") + rest[k];
        if (auto found = gitListOnly().find(sub); found != gitListOnly().end())
            if (std::find(found->second.begin(), found->second.end(), tail) != found->second.end())
                return true;
        // The table holds only a bare "--get"; this lets through the form with exactly one key,
        // such as "git config --get user.name".
        return sub == "config" && rest.size() == 3 && rest[1] == "--get";
    }
    if (std::find(kReadOnlyCommands.begin(), kReadOnlyCommands.end(), command) == kReadOnlyCommands.end())
        return false;
    if (command == "man" && !manOnlyReads(piece, args))
        return false;
    if (auto found = writingFlags().find(command); found != writingFlags().end() && found->second)
        for (const auto& a : args)
            if (found->second->search(a))
                return false;
    return true;
}

} // namespace

// Operators are looked for before quotes are considered, so "echo 'a;b'" gives nullopt too.
// Nullopt means the line can't be judged; a blank line gives an empty vector.
std::optional<std::vector<std::string>> shellWords(std::string_view line) {
    if (const auto& pattern = shellOperatorPattern(); pattern && pattern->search(line))
        return std::nullopt;
    std::vector<std::string> out;
    std::string word;
    char quote = 0;
    bool quoted = false;
    for (const char c : line) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Remembers that a quote was opened, so that an empty quoted word survives: grep '' x
            // gives three words, the second empty. Quotes inside a word join it: a'b c'd is the
            // one word "ab cd".
            quoted = true;
        } else if (isBlank(c)) {
            if (!word.empty() || quoted)
                out.push_back(word);
            word.clear();
            quoted = false;
        } else {
            word += c;
        }
    }
    if (quote)
        return std::nullopt;
    if (!word.empty() || quoted)
        out.push_back(word);
    return out;
}

// An empty line counts as reading, since Return on it runs nothing. The split ignores quotes and
// errs towards asking: grep "a|b" leaves pieces with an unclosed quote, which shellWords rejects,
// and "ls || pwd" leaves an empty middle piece, which fails as well.
bool readOnlyCommand(std::string_view line) {
    if (terminalControl(line))
        return false;
    const auto trimmed = text::trimSpacesAndTabs(line);
    if (trimmed.empty())
        return true;
    const auto pieces = splitAt(trimmed, '|');
    return std::all_of(pieces.begin(), pieces.end(), commandOnlyReads);
}

std::vector<std::optional<std::string>> terminalCommands(std::string_view textIn,
                                                         const std::optional<std::string>& line) {
    auto parts = splitAt(normalisedLineBreaks(textIn), '\n');
    // What follows the last line break is typed but not run, so it is dropped. With "ls " on the
    // line and "-a\npwd\nec" typed, the result is "ls -a" and "pwd". Only the first command
    // depends on what stood on the line, so only that one can be unknown.
    parts.pop_back();
    std::vector<std::optional<std::string>> out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == 0)
            out.push_back(line ? std::optional<std::string>(*line + parts[0]) : std::nullopt);
        else
            out.emplace_back(parts[i]);
    }
    return out;
}

std::optional<char32_t> terminalControl(std::string_view textIn) {
    for (const char16_t c : text::toUtf16(textIn))
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7f && c <= 0x9f))
            return c;
    return std::nullopt;
}

GateDecision terminalControlDecision(char32_t control, const std::optional<std::string>& app) {
    const auto& brand = KitBrand::current();
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(control));
    return {2, std::string("The text holds the control character ") + code +
                   ", which a terminal acts on (it can erase, change or run the line), so " + brand.name +
                   " can't tell what would run in " + app.value_or("the terminal") + "; it needs " +
                   brand.owner + "'s OK."};
}

GateDecision classifyTerminalRun(const std::vector<std::optional<std::string>>& commands,
                                 const std::optional<std::string>& app) {
    const auto& brand = KitBrand::current();
    const std::string appName = app.value_or("the terminal");
    // Comes first so that the reason names the control character; otherwise the command would
    // reach the text below and be shown with that character in it.
    for (const auto& c : commands)
        if (const auto control = c ? terminalControl(*c) : std::nullopt)
            return terminalControlDecision(*control, app);
    if (std::any_of(commands.begin(), commands.end(), [](const auto& c) { return !c; }))
        return {2, brand.name + " can't tell exactly what Return would run in " + appName + ", so it needs " +
                       brand.owner + "'s OK."};
    std::string shown;
    bool any = false;
    for (const auto& c : commands) {
        if (readOnlyCommand(*c))
            continue;
        if (any)
            shown += " \u00b7 ";
        shown += text::trimSpacesAndTabs(*c);
        any = true;
    }
    if (!any)
        return {1, "A read-only command."};
    // Counted in graphemes so that a cut never splits a visible character. Anything over 160
    // becomes the first 159 plus an ellipsis, 160 in all.
    if (text::graphemes(shown).size() > 160) {
        const auto chars = text::graphemes(shown);
        std::string cut;
        for (std::size_t i = 0; i < 159; ++i)
            cut += chars[i];
        shown = cut + "\u2026";
    }
    return {2, "Running \u201c" + shown + "\u201d in " + appName + " needs " + brand.owner + "'s OK."};
}

std::optional<char32_t> terminalRunCharacter(std::string_view combo) {
    const auto parsed = parseKeyCombo(combo);
    if (parsed.key == "return" || parsed.key == "enter" || parsed.key == "kp_enter")
        return U'\r';
    // Judged by what the terminal reads, not by the names: Ctrl+Shift+J is a line feed as much as Ctrl+J,
    // and Ctrl+O is readline's "run this line and fetch the next".
    const auto delivered = ComputerKeys::delivered(combo);
    if (delivered && delivered->character &&
        (*delivered->character == U'\n' || *delivered->character == U'\r' || *delivered->character == 0x0f))
        return delivered->character;
    return std::nullopt;
}

bool runsTerminalLine(std::string_view combo) {
    return terminalRunCharacter(combo).has_value();
}

} // namespace tandro::device::ComputerGate
