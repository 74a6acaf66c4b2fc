#include "device/computer/computer_gate.hpp"
#include "device/computer/terminal_lines.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using namespace ComputerGate;
using Known = TerminalLines::Known;

TerminalLines knownLine(const std::string& line, const std::string& app = "kitty") {
    TerminalLines lines;
    lines.cleared(app);
    lines.typed(line, app);
    return lines;
}

TEST(TerminalLines, TypingAndReturn) {
    TerminalLines lines;
    lines.typed("ls", "Kitty");
    EXPECT_EQ(lines.state("kitty"), TerminalLines::State{Known{"ls"}});
    lines.pressed("return", "kitty", 1);
    EXPECT_EQ(lines.state("KITTY"), TerminalLines::State{Known{""}});
    lines.typed("a\r\nb", "kitty");
    EXPECT_EQ(lines.lineForReturn("kitty"), "b");
}

TEST(TerminalLines, KeysChangeTheLineAsTheTerminalSeesIt) {
    struct Case {
        const char* combo;
        int repeat;
        TerminalLines::State after;
    };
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
    auto lines = knownLine("", "org.gnome.Terminal");
    for (const char* key : {"e", "c", "h", "o", "space", "h", "i", "space", "shift+.", "space", "n", "o", "t",
                            "e", "s", ".", "t", "x", "t"})
        lines.pressed(key, "org.gnome.Terminal", 1);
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
    EXPECT_TRUE(lines.states.empty());
    EXPECT_TRUE(lines.needsClear("kitty"));
    EXPECT_EQ(lines.lineForTyping("kitty"), "");
    EXPECT_EQ(lines.lineForReturn("kitty"), std::nullopt);
    lines.pressed("left", "kitty", 1);
    EXPECT_EQ(lines.lineForTyping("kitty"), std::nullopt);
    lines.typed("more", "kitty");
    EXPECT_EQ(lines.state("kitty"), TerminalLines::State{TerminalLines::Dirty{}});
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
    for (const char* line :
         {"ls; rm x", "a && b", "cat < f", "echo $(id)", "a || b", "echo 'open", "a\nb", "x`y`"})
        EXPECT_EQ(shellWords(line), std::nullopt) << line;
    EXPECT_EQ(shellWords("echo 'a b' \"\""), (std::vector<std::string>{"echo", "a b", ""}));
    EXPECT_EQ(shellWords("git  log"), (std::vector<std::string>{"git", "log"}));
}

TEST(ShellRules, ReadOnlyCommands) {
    for (const char* line :
         {"ls -la | grep x | wc -l", "sort -r f", "git status", "git --no-pager -C repo log", "git branch",
          "git branch -a", "git stash list", "git config --get user.name", "  ", "cat notes.txt"})
        EXPECT_TRUE(readOnlyCommand(line)) << line;
    for (const char* line :
         {"ls > out", "/bin/ls", "FOO=1 ls", "find . -delete", "find . -exec rm {} +", "sort -o out f",
          "sort -ro out f", "git branch -D x", "git stash", "git config user.name x", "git push", "git",
          "rm x", "ls |", "rm -rf ~", "sed -i s/a/b/ f", "tree -o out"})
        EXPECT_FALSE(readOnlyCommand(line)) << line;
}

TEST(ShellRules, CommandsATextSubmits) {
    EXPECT_EQ(terminalCommands("atus\n", "git st"), (std::vector<std::optional<std::string>>{"git status"}));
    EXPECT_EQ(terminalCommands("ls\r\npwd\rmore", ""),
              (std::vector<std::optional<std::string>>{"ls", "pwd"}));
    EXPECT_EQ(terminalCommands("ls", ""), (std::vector<std::optional<std::string>>{}));
    EXPECT_EQ(terminalCommands("ls\n", std::nullopt),
              (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST(ShellRules, TerminalRuns) {
    EXPECT_EQ(
        classifyTerminalRun({std::nullopt}, std::nullopt),
        (GateDecision{2, "tandro can't tell exactly what Return would run in the terminal, so it needs the "
                         "owner's OK."}));
    EXPECT_EQ(classifyTerminalRun({}, "Terminal"), (GateDecision{1, "A read-only command."}));
    EXPECT_EQ(classifyTerminalRun({"ls", " rm a ", "git push"}, "kitty").reason,
              "Running \u201crm a \u00b7 git push\u201d in kitty needs the owner's OK.");
    const std::string longLine = "touch " + std::string(200, 'x');
    const auto reason = classifyTerminalRun({longLine}, "kitty").reason;
    EXPECT_EQ(reason,
              "Running \u201c" + longLine.substr(0, 159) + "\u2026\u201d in kitty needs the owner's OK.");
    EXPECT_TRUE(runsTerminalLine("shift+kp_enter"));
    EXPECT_TRUE(runsTerminalLine("ctrl+o"));
    EXPECT_FALSE(runsTerminalLine("ctrl+shift+m"));
}

} // namespace
} // namespace tandro::device
