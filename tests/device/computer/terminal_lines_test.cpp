/*
 * Checks what tandro believes is on a terminal's prompt and how the gate judges running it. Typed
 * text and key presses update one state per app: a known line, a dirty one, or none. The line
 * asked for before Return goes to the gate, which answers tier 1 for ordinary actions, 2 when the
 * owner's OK is needed and 3 for a card number. The guiding rule is that a line that can't be
 * known exactly is never treated as harmless, so keys and control characters with unclear effects
 * make it dirty.
 */
#include "device/computer/computer_gate.hpp"
#include "device/computer/computer_keys.hpp"
#include "device/computer/terminal_lines.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using namespace ComputerGate;
using Known = TerminalLines::Known;

// Clears the prompt first, so the result is known and holds exactly this line, even an empty one.
TerminalLines knownLine(const std::string& line, const std::string& app = "kitty") {
    TerminalLines lines;
    lines.cleared(app);
    lines.typed(line, app);
    return lines;
}

TEST(TerminalLines, TypingAndReturn) {
    TerminalLines lines;
    lines.typed("ls", "Kitty");
    // App ids are compared without regard to letter case: "Kitty", "kitty" and "KITTY" share one
    // state.
    EXPECT_EQ(lines.state("kitty"), TerminalLines::State{Known{"ls"}});
    lines.pressed("return", "kitty", 1);
    EXPECT_EQ(lines.state("KITTY"), TerminalLines::State{Known{""}});
    // Each line break submits what came before it, so only the text after the last one is still on
    // the prompt.
    lines.typed("a\r\nb", "kitty");
    EXPECT_EQ(lines.lineForReturn("kitty"), "b");
}

TEST(TerminalLines, KeysChangeTheLineAsTheTerminalSeesIt) {
    struct Case {
        const char* combo;
        int repeat;
        TerminalLines::State after;
    };
    // Each row starts from "ls". A count repeats the key, so shift+1 twice adds "!!", and deleting
    // 5 from 2 characters stops at an empty line. cmd counts as Ctrl here, which is why cmd+j
    // submits the line as ctrl+j would.
    const Case cases[] = {
        {"shift+a", 1, Known{"lsA"}},
        {"shift+.", 1, Known{"ls>"}},
        {"shift+period", 1, TerminalLines::Dirty{}},
        {"shift+1", 2, Known{"ls!!"}},
        {"tab", 1, TerminalLines::Dirty{}},
        {"ctrl+u", 1, Known{""}},
        {"ctrl+c", 1, Known{""}},
        {"cmd+k", 1, TerminalLines::Dirty{}},
        {"space", 3, Known{"ls   "}},
        {"backspace", 1, Known{"l"}},
        {"delete", 5, Known{""}},
        {"cmd+j", 1, Known{""}},
    };
    for (const auto& c : cases) {
        auto lines = knownLine("ls");
        lines.pressed(c.combo, "kitty", c.repeat);
        EXPECT_EQ(lines.state("kitty"), c.after) << c.combo;
    }
}

TEST(TerminalLines, AShiftedKeyStrokeMakesAWritingCommand) {
    // The redirection arrives only as shift+. and must be kept as ">". Recorded as a plain dot,
    // the line would read "echo hi . notes.txt" and the write to a file would be missed.
    auto lines = knownLine("", "org.gnome.Terminal");
    for (const char* key : {"e", "c", "h", "o", "space", "h", "i", "space", "shift+.", "space", "n", "o", "t",
                            "e", "s", ".", "t", "x", "t"})
        lines.pressed(key, "org.gnome.Terminal", 1);
    // A key sent to another app must not end up in this terminal's line.
    lines.pressed("e", "kitty", 1);
    EXPECT_EQ(lines.lineForReturn("org.gnome.Terminal"), "echo hi > notes.txt");
    EXPECT_EQ(classifyKey("return", std::nullopt, "org.gnome.Terminal", {},
                          lines.lineForReturn("org.gnome.Terminal"))
                  .tier,
              2);
}

TEST(TerminalLines, UnknownAndDirtyLines) {
    TerminalLines lines;
    lines.pressed("backspace", "kitty", 2);
    // Deleting from a line nobody knows tells nothing about it, so no state is made up.
    EXPECT_TRUE(lines.states.empty());
    EXPECT_TRUE(lines.needsClear("kitty"));
    // With no state yet, typing goes by an empty line, but Return gets no answer, since running
    // needs certainty.
    EXPECT_EQ(lines.lineForTyping("kitty"), "");
    EXPECT_EQ(lines.lineForReturn("kitty"), std::nullopt);
    // The cursor has moved, so later text may land anywhere in the line. Typing more doesn't
    // repair that.
    lines.pressed("left", "kitty", 1);
    EXPECT_EQ(lines.lineForTyping("kitty"), std::nullopt);
    lines.typed("more", "kitty");
    EXPECT_EQ(lines.state("kitty"), TerminalLines::State{TerminalLines::Dirty{}});
    // The break submits the dirty line, whatever it was, and what follows starts on a fresh
    // prompt, so "next" is known.
    lines.typed("x\nnext", "kitty");
    EXPECT_EQ(lines.lineForReturn("kitty"), "next");
    lines.clicked("kitty");
    EXPECT_TRUE(lines.needsClear("kitty"));
    auto abc = knownLine("abc");
    abc.pressed("backspace", "kitty", 2);
    EXPECT_EQ(abc.lineForReturn("kitty"), "a");
    abc.reset();
    EXPECT_TRUE(abc.states.empty());
}

TEST(ShellRules, Words) {
    // Anything that chains, redirects, substitutes or leaves a quote open gives no words at all,
    // so a caller can't mistake part of a line for the whole command.
    for (const char* line :
         {"ls; rm x", "a && b", "cat < f", "echo $(id)", "a || b", "echo 'open", "a\nb", "x`y`"})
        EXPECT_EQ(shellWords(line), std::nullopt) << line;
    // Quotes hold a word together, and an empty pair still counts as an argument.
    EXPECT_EQ(shellWords("echo 'a b' \"\""), (std::vector<std::string>{"echo", "a b", ""}));
    EXPECT_EQ(shellWords("git  log"), (std::vector<std::string>{"git", "log"}));
}

TEST(ShellRules, ReadOnlyCommands) {
    // Each stage of a pipe has to be a read. Options before the git subcommand are skipped to find
    // it, and a blank line runs nothing.
    for (const char* line :
         {"ls -la | grep x | wc -l", "sort -r f", "git status", "git --no-pager -C repo log", "git branch",
          "git branch -a", "git stash list", "git config --get user.name", "  ", "cat notes.txt"})
        EXPECT_TRUE(readOnlyCommand(line)) << line;
    // A command that usually reads fails through an option that writes or runs something, also
    // inside a cluster such as -ro. A path, a variable in front or an empty pipe stage is refused
    // too, as only plain known names count.
    for (const char* line :
         {"ls > out", "/bin/ls", "FOO=1 ls", "find . -delete", "find . -exec rm {} +", "sort -o out f",
          "sort -ro out f", "git branch -D x", "git stash", "git config user.name x", "git push", "git",
          "rm x", "ls |", "rm -rf ~", "sed -i s/a/b/ f", "tree -o out"})
        EXPECT_FALSE(readOnlyCommand(line)) << line;
}

TEST(ShellRules, ManWithAPagerAndAReflogThatExpiresAreNoReads) {
    // For git, -P only switches the pager off, unlike man's -P, which names a program to run.
    for (const char* line : {"man ls", "man -k printf", "man 3 printf", "git reflog", "git reflog show main",
                             "man ls | head", "git -P reflog"})
        EXPECT_TRUE(readOnlyCommand(line)) << line;
    // man starts the pager or browser it is given, so each spelling of those options is refused.
    // PAGER inside a plain argument is enough as well.
    for (const char* line :
         {"man -P 'rm -rf ~' ls", "man -Pcat ls", "man -aP cat ls", "man --pager=sh ls", "man --pager sh ls",
          "man -H ls", "man -Hfirefox ls", "man --html=sh ls", "man --html ls", "man ls PAGER",
          "man -k MANPAGER", "git reflog expire --expire=now --all", "git reflog delete HEAD@{1}",
          "git -C repo reflog expire --all"})
        EXPECT_FALSE(readOnlyCommand(line)) << line;
    // The line break at the end submits the command, so typing this text already needs the OK.
    EXPECT_EQ(classifyType("man -P 'rm -rf ~' ls\n", std::nullopt, "kitty", false, {}, "").tier, 2);
}

TEST(ShellRules, CommandsATextSubmits) {
    // The text is joined to what is already on the prompt: "git st" + "atus" runs git status.
    EXPECT_EQ(terminalCommands("atus\n", "git st"), (std::vector<std::optional<std::string>>{"git status"}));
    // "\r\n" is one break, not two, and "more" is left out because nothing submits it.
    EXPECT_EQ(terminalCommands("ls\r\npwd\rmore", ""),
              (std::vector<std::optional<std::string>>{"ls", "pwd"}));
    EXPECT_EQ(terminalCommands("ls", ""), (std::vector<std::optional<std::string>>{}));
    // With an unknown line, something may stand before "ls", so the command can't be named.
    EXPECT_EQ(terminalCommands("ls\n", std::nullopt),
              (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST(ShellRules, TerminalRuns) {
    EXPECT_EQ(
        classifyTerminalRun({std::nullopt}, std::nullopt),
        (GateDecision{2, "tandro can't tell exactly what Return would run in the terminal, so it needs the "
                         "owner's OK."}));
    // Nothing is submitted, so there is nothing to approve.
    EXPECT_EQ(classifyTerminalRun({}, "Terminal"), (GateDecision{1, "A read-only command."}));
    // Only the commands that need the OK are named, trimmed and joined; "ls" is left out.
    EXPECT_EQ(classifyTerminalRun({"ls", " rm a ", "git push"}, "kitty").reason,
              "Running \u201crm a \u00b7 git push\u201d in kitty needs the owner's OK.");
    // 206 characters, cut to 159 and an ellipsis, so the quoted part is 160 long.
    const std::string longLine = "touch " + std::string(200, 'x');
    const auto reason = classifyTerminalRun({longLine}, "kitty").reason;
    EXPECT_EQ(reason,
              "Running \u201c" + longLine.substr(0, 159) + "\u2026\u201d in kitty needs the owner's OK.");
    EXPECT_TRUE(runsTerminalLine("shift+kp_enter"));
    EXPECT_TRUE(runsTerminalLine("ctrl+o"));
}

TEST(ComputerKeys, WhatTheClientReadsFromAPostedChord) {
    struct Case {
        const char* combo;
        std::uint32_t keysym;
        std::optional<char32_t> character;
    };
    // Ctrl turns a letter into its control character, so j gives a line feed and m a carriage
    // return, with Shift or without, while the keysym still shows the Shift. A zero character is a
    // real result and differs from none, which is what f1 and the arrows give.
    const Case cases[] = {
        {"j", 'j', U'j'},
        {"shift+j", 'J', U'J'},
        {"ctrl+j", 'j', U'\n'},
        {"ctrl+shift+j", 'J', U'\n'},
        {"ctrl+shift+m", 'M', U'\r'},
        {"ctrl+alt+m", 'm', U'\r'},
        {"super+m", 'm', U'm'},
        {"shift+2", '@', U'@'},
        {"ctrl+2", '2', U'\0'},
        {"ctrl+[", '[', 0x1b},
        {"ctrl+8", '8', 0x7f},
        {"ctrl+space", ' ', U'\0'},
        {"backspace", 0xff08, 0x08},
        {"forwarddelete", 0xffff, 0x7f},
        {"return", 0xff0d, U'\r'},
        {"kp_enter", 0xff8d, U'\r'},
        {"ctrl+return", 0xff0d, U'\r'},
        {"f1", 0xffbe, std::nullopt},
        {"left", 0xff51, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = ComputerKeys::delivered(c.combo);
        ASSERT_TRUE(got) << c.combo;
        EXPECT_EQ(got->keysym, c.keysym) << c.combo;
        EXPECT_EQ(got->character, c.character) << c.combo;
    }
    // An unknown key gives no result at all, not a result without a character.
    EXPECT_EQ(ComputerKeys::delivered("ctrl+nokey"), std::nullopt);
}

TEST(ShellRules, AChordRunsTheLineByWhatTheTerminalReads) {
    struct Case {
        const char* combo;
        bool runs;
    };
    // What counts is the character the terminal receives: Ctrl+J runs the line, but Shift+J and
    // Super+J only deliver a letter.
    const Case cases[] = {
        {"return", true},       {"alt+return", true},    {"ctrl+j", true},         {"ctrl+shift+j", true},
        {"ctrl+m", true},       {"ctrl+shift+m", true},  {"cmd+shift+m", true},    {"ctrl+o", true},
        {"ctrl+shift+o", true}, {"ctrl+alt+j", true},    {"shift+j", false},       {"ctrl+k", false},
        {"super+j", false},     {"ctrl+shift+c", false}, {"forwarddelete", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runsTerminalLine(c.combo), c.runs) << c.combo;
        // Through the gate: a run of a writing line needs the OK, any other chord stays ordinary here.
        EXPECT_EQ(classifyKey(c.combo, std::nullopt, "kitty", {}, "rm -rf ~").tier, c.runs ? 2 : 1)
            << c.combo;
    }
    // The same chord on a reading line stays at tier 1: the line is judged, not the key.
    EXPECT_EQ(classifyKey("ctrl+shift+j", std::nullopt, "kitty", {}, "ls -la").tier, 1);
}

TEST(TerminalLines, AChordThatRunsTheLineLeavesItEmptyOnlyWhenThatIsKnown) {
    struct Case {
        const char* combo;
        TerminalLines::State after;
    };
    // A dirty result is the careful choice, because the next Return then needs the owner's OK; a
    // wrong "empty" would let an unseen line run.
    const Case cases[] = {
        {"ctrl+shift+j", Known{""}},
        {"ctrl+m", Known{""}},
        // The next line of the history comes up; with Alt the terminal may send something else.
        {"ctrl+o", TerminalLines::Dirty{}},
        {"alt+return", TerminalLines::Dirty{}},
        {"super+return", TerminalLines::Dirty{}},
    };
    for (const auto& c : cases) {
        auto lines = knownLine("rm -rf ~");
        lines.pressed(c.combo, "kitty", 1);
        EXPECT_EQ(lines.state("kitty"), c.after) << c.combo;
    }
}

TEST(TerminalLines, TypedControlsLeaveALineThatIsNotKnown) {
    // The byte 0x15 is Ctrl+U, which shells commonly use to erase the line, so the first text
    // looks like ls but may run the rm. The last literal is split because the "c" would otherwise
    // be read as part of the hex escape.
    for (const char* text : {"ls -la\x15rm -rf ~", "x\x7f", "ls\x0f",
                             "a\nb\x17"
                             "c"}) {
        auto lines = knownLine("");
        lines.typed(text, "kitty");
        EXPECT_EQ(lines.state("kitty"), TerminalLines::State{TerminalLines::Dirty{}}) << text;
        EXPECT_EQ(classifyKey("return", std::nullopt, "kitty", {}, lines.lineForReturn("kitty")).tier, 2);
    }
    // Typed earlier and approved, such a line is no read-only command when Return comes.
    EXPECT_EQ(classifyTerminalRun({"ls -la\x15rm -rf ~"}, "kitty").tier, 2);
    EXPECT_FALSE(readOnlyCommand("ls -la\x15rm -rf ~"));
}

TEST(TerminalLines, FieldsKeepWhatWasTypedIntoThem) {
    ComputerTargetInfo field;
    field.role = "AXTextField";
    field.title = "Card number";
    // Differs in the title only, to show that the title is part of the key.
    ComputerTargetInfo other = field;
    other.title = "Name on card";
    TerminalLines lines;
    const auto card = TerminalLines::fieldKey("Firefox-ESR", field);
    EXPECT_EQ(card, TerminalLines::fieldKey("firefox-esr", field));
    EXPECT_NE(card, TerminalLines::fieldKey("firefox-esr", other));
    EXPECT_NE(card, TerminalLines::fieldKey("chromium", field));
    lines.typedInto(card, "4111 1111 ");
    EXPECT_EQ(lines.typedBefore(card), "4111 1111 ");
    EXPECT_EQ(lines.typedBefore(TerminalLines::fieldKey("firefox-esr", other)), "");
    // The second half is judged with the first.
    EXPECT_EQ(
        classifyType("1111 1111", field, std::nullopt, false, {}, std::nullopt, lines.typedBefore(card)).tier,
        3);
    EXPECT_EQ(classifyType("1111 1111", other, std::nullopt, false, {}, std::nullopt,
                           lines.typedBefore(TerminalLines::fieldKey("firefox-esr", other)))
                  .tier,
              1);
    // Only the last characters are kept, so a long field stays small; a card number still fits.
    lines.typedInto(card, std::string(500, 'a') + " 4111 1111 1111 1111");
    EXPECT_EQ(lines.typedBefore(card).size(), 40u);
    EXPECT_TRUE(looksLikeCardNumber(lines.typedBefore(card)));
    // A reset forgets the fields as well as the terminal lines.
    lines.reset();
    EXPECT_EQ(lines.typedBefore(card), "");
}

} // namespace
} // namespace tandro::device
