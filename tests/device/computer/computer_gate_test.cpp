#include "device/computer/computer_gate.hpp"

#include "core/kit_brand.hpp"
#include "device/linux_app_ids.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tandro::device {
namespace {

using namespace ComputerGate;

const std::vector<std::string> kNoOffLimits;

ComputerTargetInfo target(std::optional<std::string> bundleId, std::optional<std::string> role = {},
                          std::optional<std::string> title = {}) {
    ComputerTargetInfo t;
    t.bundleId = std::move(bundleId);
    t.role = std::move(role);
    t.title = std::move(title);
    return t;
}

TEST(ComputerGate, TablesNameTheProgramAndTheLinuxApps) {
    const auto& own = KitBrand::current().id;
    EXPECT_EQ(hardBlocked().front(), own);
    EXPECT_EQ(defaultOffLimits().back(), own);
    EXPECT_TRUE(has(defaultOffLimits(), "org.keepassxc.keepassxc"));
    EXPECT_TRUE(has(terminalApps(), "KITTY"));
    EXPECT_TRUE(has(hardBlocked(), "pinentry-gnome3"));
    EXPECT_TRUE(has(browsers(), "firefox-esr"));
    EXPECT_FALSE(has(terminalApps(), ""));
    EXPECT_FALSE(has(terminalApps(), std::nullopt));
}

TEST(ComputerGate, AppBlocked) {
    EXPECT_EQ(appBlocked(std::nullopt, {"x"}, false), std::nullopt);
    const auto own = appBlocked("com.example.any", {"com.example.any"}, true);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->tier, 3);
    EXPECT_EQ(own->reason,
              "tandro never touches passwords, sign-in prompts, notifications or its own windows.");
    EXPECT_EQ(appBlocked("COM.APPLE.SECURITYAGENT", {}, false)->reason, own->reason);
    EXPECT_EQ(appBlocked("Com.Example.Vault", {"com.example.vault"}, false)->reason,
              "That app is on the owner's off-limits list.");
}

TEST(ComputerGate, WordsAndRiskyWords) {
    EXPECT_EQ(words("Don\u2019t Send-Now!"), (std::vector<std::string>{"dont", "send", "now"}));
    EXPECT_EQ(words("Caf\u00e9"), std::vector<std::string>{"cafe"});
    EXPECT_EQ(riskyWord("Send now"), "send");
    EXPECT_EQ(riskyWord("Please check out"), "check out");
    EXPECT_EQ(riskyWord("Sender"), std::nullopt);
    EXPECT_EQ(riskyWord(std::nullopt), std::nullopt);
}

TEST(ComputerGate, ParseKeyComboReadsTheChordAsPosted) {
    struct Case {
        const char* combo;
        std::vector<std::string> mods;
        const char* key;
    };
    const Case cases[] = {
        {"Cmd+Shift+Q", {"ctrl", "shift"}, "q"},
        {"control + option + delete", {"alt", "ctrl"}, "delete"},
        {"super+win+l", {"super"}, "l"},
        {"cmd+control+c", {"ctrl"}, "c"},
        {"++", {}, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = parseKeyCombo(c.combo);
        EXPECT_EQ(parsed.mods, c.mods) << c.combo;
        EXPECT_EQ(parsed.key, c.key) << c.combo;
    }
}

TEST(ComputerGate, KeyCombos) {
    struct Case {
        const char* combo;
        int tier;
    };
    const Case cases[] = {
        {"cmd+shift+q", 3},
        {"alt+shift+cmd+q", 3},
        {"cmd+q", 1},
        {"power", 3},
        {"ctrl+alt+backspace", 3},
        {"ctrl+alt+delete", 3},
        {"ctrl+alt+forwarddelete", 3},
        {"ctrl+alt+f1", 3},
        {"ctrl+alt+f12", 3},
        {"ctrl+alt+f13", 1},
        {"cmd+shift+delete", 2},
        {"alt+cmd+esc", 2},
        {"ctrl+alt+super+esc", 1},
        {"super+delete", 1},
        {"a", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyKeyCombo(c.combo).tier, c.tier) << c.combo;
    EXPECT_EQ(classifyKeyCombo("cmd+shift+q").reason,
              "tandro never logs the owner out or powers the computer down.");
    EXPECT_EQ(classifyKeyCombo("cmd+backspace").reason,
              "Ctrl+Backspace and Ctrl+Delete delete a whole word of text, and in a file manager Ctrl+Delete "
              "moves the selected files to the Trash, so they need the owner's OK.");
    EXPECT_EQ(classifyKeyCombo("ctrl+forwarddelete").tier, 2);
    EXPECT_EQ(
        classifyKeyCombo("alt+cmd+esc").reason,
        "Ctrl+Alt+Escape lets the next click kill a window on some desktops, so it needs the owner's OK.");
}

TEST(ComputerGate, Clicks) {
    EXPECT_EQ(classifyClick(std::nullopt, {}), (GateDecision{1, "Nothing readable is under the pointer."}));
    EXPECT_EQ(classifyClick(target("com.example.app", "AXTextField", "Delete"), {}).reason,
              "Ordinary click.");
    EXPECT_EQ(classifyClick(target("com.example.app", "AXButton", "Send now"), {}),
              (GateDecision{2, "\u201cSend now\u201d could send something, so it needs the owner's OK."}));
    EXPECT_EQ(classifyClick(target("gnome-control-center", "AXButton", "Wi-Fi"), {}),
              (GateDecision{2, "Changing Settings needs the owner's OK."}));
    EXPECT_EQ(classifyClick(target("gcr-prompter", "AXButton", "Unlock"), {}).tier, 3);

    auto ok = target("com.example.app", "AXButton", "OK");
    ok.context = "Delete 3 photos?";
    EXPECT_EQ(
        classifyClick(ok, {}),
        (GateDecision{
            2, "\u201cOK\u201d confirms a dialog about \u201cdelete\u201d, so it needs the owner's OK."}));
    ok.context = "Keep 3 photos?";
    EXPECT_EQ(classifyClick(ok, {}).reason, "Ordinary click.");
    // A risky ancestor counts even when the element is no button.
    auto row = target("com.example.app", "AXRow", "Invoice 12");
    row.ancestors = std::vector<std::string>{"Delete invoices"};
    EXPECT_EQ(classifyClick(row, {}).tier, 2);
}

TEST(ComputerGate, Keys) {
    struct Case {
        const char* combo;
        std::optional<std::string> app;
        std::optional<std::string> line;
        int tier;
    };
    const Case cases[] = {
        {"return", "org.gnome.Terminal", "ls -la", 1},
        {"return", "org.gnome.Terminal", "rm -rf ~", 2},
        {"return", "kitty", std::nullopt, 2},
        {"cmd+m", "kitty", "rm x", 2},
        {"cmd+c", "org.gnome.Terminal", "", 2},
        {"ctrl+d", "xterm", "", 2},
        {"ctrl+z", "foot", "", 2},
        {"ctrl+shift+c", "foot", "", 1},
        {"ctrl+shift+v", "org.gnome.Terminal", "", 2},
        {"cmd+v", "tilix", "", 2},
        {"shift+insert", "tilix", "", 2},
        {"cmd+c", "org.example.editor", "", 1},
        {"return", "thunderbird", "", 2},
        {"cmd+shift+d", "thunderbird", "", 2},
        {"return", "firefox-esr", "", 2},
        {"x", "gnome-control-center", "", 2},
        {"tab", "gnome-control-center", "", 1},
        {"a", "pinentry-gnome3", "", 3},
        {"cmd+delete", "gcr-prompter", "", 3},
        {"cmd+delete", "org.example.files", "", 2},
    };
    for (const auto& c : cases) {
        const auto focus = target(c.app);
        EXPECT_EQ(classifyKey(c.combo, focus, std::nullopt, kNoOffLimits, c.line).tier, c.tier)
            << c.combo << " in " << c.app.value_or("-");
    }
    // The front app stands in for a focus without an app.
    EXPECT_EQ(classifyKey("return", std::nullopt, "firefox-esr", {}, std::nullopt).tier, 2);
    auto search = target("chromium", "AXTextField", "Address and search bar");
    EXPECT_EQ(classifyKey("return", search, std::nullopt, {}, std::nullopt).tier, 1);
    auto secret = target("com.example.app", "AXTextField");
    secret.secure = true;
    EXPECT_EQ(classifyKey("tab", secret, std::nullopt, {}, std::nullopt).tier, 1);
    EXPECT_EQ(classifyKey("a", secret, std::nullopt, {}, std::nullopt).reason,
              "A password field has focus; The owner types passwords themselves.");
    EXPECT_EQ(classifyKey("ctrl+z", target("org.gnome.Terminal"), std::nullopt, {}, "").reason,
              "Ctrl+C, Ctrl+D and Ctrl+Z stop, end or suspend what runs in a terminal, so they need the "
              "owner's OK.");
}

TEST(ComputerGate, Typing) {
    auto terminal = target("org.gnome.Terminal");
    terminal.app = "Terminal";
    EXPECT_EQ(classifyType("rm -rf ~\n", terminal, std::nullopt, false, {}, ""),
              (GateDecision{2, "Running \u201crm -rf ~\u201d in Terminal needs the owner's OK."}));
    EXPECT_EQ(classifyType("rm -rf ~\r", target("kitty"), std::nullopt, false, {}, "").reason,
              "Running \u201crm -rf ~\u201d in the terminal needs the owner's OK.");
    EXPECT_EQ(classifyType("rm -rf ~", target("kitty"), std::nullopt, false, {}, "").reason,
              "Ordinary typing.");
    EXPECT_EQ(classifyType("atus\n", target("kitty"), std::nullopt, false, {}, "git st").tier, 1);
    EXPECT_EQ(classifyType("hi", target("pinentry-qt"), std::nullopt, false, {}, std::nullopt).tier, 3);
    EXPECT_EQ(
        classifyType("4111 1111 1111 1111", target("firefox-esr"), std::nullopt, false, {}, std::nullopt)
            .reason,
        "That looks like a card number; tandro never types payment details.");
    EXPECT_EQ(classifyType("hi\n", target("signal"), std::nullopt, false, {}, std::nullopt).tier, 2);
    auto search = target("firefox-esr");
    search.subrole = "AXSearchField";
    EXPECT_EQ(classifyType("cats\n", search, std::nullopt, false, {}, std::nullopt).tier, 1);
    EXPECT_EQ(classifyType("cats\n", target("firefox-esr"), std::nullopt, false, {}, std::nullopt).tier, 2);
    EXPECT_EQ(classifyType("anything", target("com.example.app"), std::nullopt, true, {}, std::nullopt).tier,
              3);
    EXPECT_EQ(classifyType("x", target("gnome-control-center"), std::nullopt, false, {}, std::nullopt).tier,
              2);
}

TEST(ComputerGate, CardNumbers) {
    struct Case {
        const char* text;
        bool card;
    };
    const Case cases[] = {
        {"4111 1111 1111 1111", true},
        {"4111-1111-1111-1111", true},
        {"4111111111111111", true},
        {"4111 1111 1111 1112", false},
        {"411111111111", false},
        {"41111111111111111111", false},
        {"4111  1111 1111 1111", false},
        {"card: 4111 1111 1111 1111.", true},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeCardNumber(c.text), c.card) << c.text;
}

TEST(ComputerGate, TerminalFocusInEditors) {
    EXPECT_TRUE(isTerminalFocus("code", std::nullopt));
    EXPECT_TRUE(isTerminalFocus("code", target("code")));
    auto pane = target("code", "AXTextArea", "Terminal 1");
    EXPECT_TRUE(isTerminalFocus("code", pane));
    pane.role = "AXButton";
    EXPECT_FALSE(isTerminalFocus("code", pane));
    EXPECT_FALSE(isTerminalFocus("code", target("code", "AXTextArea", "main.cpp")));
    EXPECT_FALSE(isTerminalFocus("org.example.notes", std::nullopt));
}

TEST(ComputerGate, SensitiveFields) {
    EXPECT_EQ(sensitiveField({"Enter your", "2FA code"})->reason,
              "That field asks for a password, a code or card details; The owner fills those themselves.");
    EXPECT_EQ(sensitiveField({"hCaptcha"})->reason,
              "That field asks for a CAPTCHA; The owner fills those themselves.");
    EXPECT_EQ(sensitiveField({"Pinned notes"}), std::nullopt);
}

TEST(ComputerGate, Scripts) {
    EXPECT_EQ(classifyScript("tell application \"Notes\" to DO SHELL SCRIPT \"ls\"").tier, 3);
    EXPECT_EQ(classifyScript("tell application \"notes\" to make new note").tier, 1);
    EXPECT_EQ(classifyScript("tell application \"notes\" to delete note 1"),
              (GateDecision{2, "The script would \u201cdelete\u201d, so it needs the owner's OK."}));
    EXPECT_EQ(classifyScript("Application('Safari').objc.thing").tier, 1);
    EXPECT_EQ(classifyScript("Application('Safari').ObjC.thing").tier, 3);
    EXPECT_EQ(
        classifyScript("say 1").reason,
        "A script must tell one of these apps what to do: Notes, Finder, Safari, Music, Preview, TextEdit, "
        "Pages, Numbers, Keynote, Calendar, Reminders, Photos, Google Chrome, Mail.");
    EXPECT_EQ(classifyScript("tell application id \"com.apple.Notes\" to quit").tier, 3);
    EXPECT_EQ(scriptTargets("tell app \"Mail\"\ntell application \"Mail\"\nApplication(\"Notes\")"),
              (std::vector<std::string>{"Mail", "Notes"}));
}

TEST(ComputerGate, LinksAndApps) {
    EXPECT_EQ(classifyUrl("https://example.com/a").tier, 1);
    EXPECT_EQ(classifyUrl("ftp://example.com").reason, "tandro only opens web links (http and https).");
    EXPECT_EQ(classifyUrl("https://").reason, "That isn't a valid link.");
    EXPECT_EQ(classifyUrl("not a link").reason, "That isn't a valid link.");
    EXPECT_EQ(classifyUrl("https://me:pw@example.com").reason,
              "Links with a password in them aren't opened.");
    EXPECT_EQ(classifyOpenApp("org.gnome.Settings", {}),
              (GateDecision{2, "Opening Settings needs the owner's OK."}));
    EXPECT_EQ(classifyOpenApp("keepassxc", defaultOffLimits()).tier, 3);
    EXPECT_EQ(classifyOpenApp("org.gnome.TextEditor", {}).tier, 1);
    EXPECT_EQ(shortcut().tier, 2);
    EXPECT_EQ(scriptHash("abc"), "ba7816bf8f01cfea414140de5dae2223");
}

TEST(ComputerGate, EveryFormOfALinuxRowIsInItsList) {
    const auto listOf = [](AppLabel label) -> const std::vector<std::string>* {
        switch (label) {
        case AppLabel::terminal:
            return &terminalApps();
        case AppLabel::ide:
            return &ideApps();
        case AppLabel::hardBlocked:
            return &hardBlocked();
        case AppLabel::offLimits:
            return &defaultOffLimits();
        case AppLabel::comms:
            return &commsApps();
        case AppLabel::settings:
            return &settingsApps();
        case AppLabel::browser:
            return &browsers();
        case AppLabel::fileManager:
            return &fileManagerApps();
        }
        return nullptr;
    };
    for (const auto& row : linuxApps()) {
        if (!row.label)
            continue;
        for (auto id : row.ids()) {
            std::string sample(id);
            if (sample.ends_with('*'))
                sample.back() = 'x';
            EXPECT_TRUE(has(*listOf(*row.label), sample)) << sample;
        }
    }
}

TEST(ComputerGate, TheLinuxIdsOfTerminalsRunnersPromptsAndBrowsers) {
    struct Case {
        const char* id;
        const std::vector<std::string>& list;
    };
    const Case cases[] = {
        {"pinentry-efl", hardBlocked()},
        {"pinentry-tqt", hardBlocked()},
        {"Pinentry-Bemenu", hardBlocked()},
        {"kwalletd5", hardBlocked()},
        {"kwalletd6", hardBlocked()},
        {"kwalletmanager5", hardBlocked()},
        {"org.kde.kwalletmanager5", hardBlocked()},
        {"com.gexperts.Tilix", terminalApps()},
        {"konsole", terminalApps()},
        {"org.gnome.Console", terminalApps()},
        {"kgx", terminalApps()},
        {"alacritty", terminalApps()},
        {"krunner", terminalApps()},
        {"xfce4-appfinder", terminalApps()},
        {"rofi", terminalApps()},
        {"dmenu", terminalApps()},
        {"gmrun", terminalApps()},
        {"com.visualstudio.code", ideApps()},
        {"org.chromium.Chromium", browsers()},
        {"org.gnome.Nautilus", fileManagerApps()},
        {"dolphin", fileManagerApps()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(has(c.list, c.id)) << c.id;
    // The family names no bare prefix.
    EXPECT_FALSE(has(hardBlocked(), "pinentry-"));
    EXPECT_FALSE(has(hardBlocked(), "pinentryx"));
    EXPECT_EQ(classifyType("hi", target("pinentry-efl"), std::nullopt, false, {}, std::nullopt).tier, 3);
    EXPECT_EQ(classifyKey("a", target("kwalletd6"), std::nullopt, {}, std::nullopt).tier, 3);
    EXPECT_EQ(classifyType("rm -rf ~\n", target("krunner"), std::nullopt, false, {}, "").tier, 2);
    EXPECT_EQ(classifyType("rm -rf ~\n", target("com.visualstudio.code"), std::nullopt, false, {}, "").tier,
              2);
    EXPECT_EQ(classifyKey("return", target("org.chromium.Chromium"), std::nullopt, {}, std::nullopt).tier, 2);
}

TEST(ComputerGate, TypedControlsInATerminalNeedTheOK) {
    auto terminal = target("org.gnome.Terminal");
    terminal.app = "Terminal";
    struct Case {
        std::string text;
        const char* named;
    };
    const Case cases[] = {
        {"ls -la\x15rm -rf ~\n", "U+0015"},
        {"ls -la\x7frm -rf ~\n", "U+007F"},
        {"ls -la\x08rm -rf ~\n", "U+0008"},
        {"ls -la\x17rm -rf ~\n", "U+0017"},
        {"ls -la\x0f", "U+000F"},
        {"\x1b#", "U+001B"},
        {"sleep 1\x03", "U+0003"},
        {"ls \u0085\n", "U+0085"},
        {std::string("ls\0\n", 4), "U+0000"},
    };
    for (const auto& c : cases) {
        const auto decision = classifyType(c.text, terminal, std::nullopt, false, {}, "");
        EXPECT_EQ(decision.tier, 2) << c.named;
        EXPECT_NE(decision.reason.find(c.named), std::string::npos) << decision.reason;
        EXPECT_NE(decision.reason.find("in Terminal"), std::string::npos) << decision.reason;
    }
    // Tab and line breaks are what they always were; outside a terminal a control is ordinary text.
    EXPECT_EQ(classifyType("ls\t-la\r\n", terminal, std::nullopt, false, {}, "").tier, 1);
    EXPECT_EQ(classifyType("a\x15"
                           "b",
                           target("org.gnome.TextEditor"), std::nullopt, false, {}, "")
                  .tier,
              1);
}

TEST(ComputerGate, LookAlikeNamesAreReadAsTheNamesTheyLookLike) {
    struct Case {
        const char* title;
        int tier;
    };
    const Case cases[] = {
        {"D\u0435lete account", 2},      // Cyrillic е
        {"\uff33\uff45\uff4e\uff44", 2}, // full-width Send
        {"Pa\u200by", 2},                // a zero-width space
        {"Pa\u3164y", 2},                // a Hangul filler
        {"P\u0430y", 2},                 // Cyrillic а
        {"\u0420\u0410\u0423", 2},       // capital Cyrillic РАУ
        {"\u1d3e\u1d43\u02b8", 2},       // modifier letters
        {"SIGN \u00cdN", 2},             // an accented capital I is an i, not an l
        {"Subm\u00cdt", 2},
        {"Confir\u1e3f", 2}, // an accented m is an m, not "rn"
        {"Sender", 1},
        {"Summary", 1},
        {"Caf\u00e9", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyClick(target("com.example.app", "AXButton", c.title), {}).tier, c.tier) << c.title;
    EXPECT_EQ(words("Pa\u200by D\u0435lete"), (std::vector<std::string>{"pay", "delete"}));
    for (const char* label :
         {"P\u0430ssword", "\uff30\uff41\uff53\uff53\uff57\uff4f\uff52\uff44", "Pass\u200bword",
          "C\u0430rd number", "CVV", "\u0421VV", "P\u00cdN", "P\u0130N", "Card nu\u1e3fber"})
        EXPECT_EQ(sensitiveField({label}).value_or(GateDecision{}).tier, 3) << label;
    EXPECT_EQ(sensitiveField({"Pinned notes"}), std::nullopt);
    auto ok = target("com.example.app", "AXButton", "\u041e\u041a"); // Cyrillic ОК
    ok.context = "D\u0435lete 3 photos?";
    EXPECT_EQ(classifyClick(ok, {}).tier, 2);
    auto field = target("firefox-esr", "AXTextField", "\u0405earch"); // Cyrillic Ѕ
    EXPECT_TRUE(isSearchField(field));
    auto pane = target("code", "AXTextArea", "T\u0435rminal 1");
    EXPECT_TRUE(isTerminalFocus("code", pane));
}

// Each look-alike of a table word's letter, in a word written in any case, leaves the word what it is: the
// skeletons of capital I and small l are one, a capital Nu is an N. The I, l, i and L families are of one
// case: a capital I stands for a small l, a small l for a capital I, neither for an i or an L.
TEST(ComputerGate, EveryLookAlikeFamilyReadsAsTheLetterItStandsFor) {
    struct Family {
        char letter;
        std::vector<const char*> forms;
    };
    const std::vector<Family> families{
        // Capital I forms standing for an l, and small l forms standing for an I, both ways round.
        {'l', {"I", "\u0406", "\u0399", "\u04c0", "\u01c0", "\uff29", "\U0001d408", "\u04cf", "1", "|"}},
        {'I', {"\u01c0", "\u04cf", "\u0406", "\u0399", "\u00ce", "\u00cf", "l", "\u2113", "1", "|"}},
        // A small i as the capital I of another script (Cyrillic, Greek, the palochka small and capital,
        // Coptic), among small letters.
        {'i',
         {"\u00ce", "\u00cf", "\u0456", "\u00ed", "\u0406", "\u0407", "\u0399", "\u038a", "\u04c0", "\u04cf",
          "\u2c92"}},
        {'n', {"\u039d", "\uff2e", "\U0001d40d"}},
        {'e', {"\u0435", "\u0415", "\u0395"}},
        {'a', {"\u0430", "\u0410", "\u0391"}},
        {'o', {"\u043e", "\u041e", "\u039f", "\u03bf", "0"}},
        {'p', {"\u0440", "\u0420", "\u03a1"}},
        {'m', {"\u041c", "\u039c", "rn"}},
    };
    const auto risky = [](const std::string& text, const std::string& word) {
        return riskyWord(text) == word;
    };
    const auto field = [](const std::string& text, const std::string&) {
        return sensitiveField({text}).value_or(GateDecision{}).tier == 3;
    };
    const auto terminal = [](const std::string& text, const std::string&) {
        return isTerminalFocus("code", target("code", "AXTextArea", text));
    };
    const std::vector<std::pair<std::string, std::function<bool(const std::string&, const std::string&)>>>
        words{{"delete", risky},   {"sign in", risky}, {"confirm", risky},    {"install", risky},
              {"login", risky},    {"publish", risky}, {"pin", field},        {"card number", field},
              {"password", field}, {"otp", field},     {"terminal", terminal}};
    // Small letters, capitals, title case, sentence case and alternating case (capital first).
    const auto casings = [](const std::string& word) {
        std::vector<std::string> out(5, word);
        const auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
        for (std::size_t k = 0, inWord = 0; k < word.size(); ++k, ++inWord) {
            if (word[k] == ' ') {
                inWord = std::string::npos;
                continue;
            }
            out[1][k] = up(word[k]);
            if (inWord == 0)
                out[2][k] = up(word[k]);
            if (k == 0)
                out[3][k] = up(word[k]);
            if (inWord % 2 == 0)
                out[4][k] = up(word[k]);
        }
        return out;
    };
    int tried = 0;
    for (const auto& [word, judged] : words) {
        for (const auto& written : casings(word)) {
            ASSERT_TRUE(judged(written, word)) << written;
            for (std::size_t at = 0; at < word.size(); ++at) {
                for (const auto& family : families) {
                    const bool caseBound =
                        std::string_view("iIlL").find(family.letter) != std::string_view::npos;
                    if (caseBound ? written[at] != family.letter : word[at] != family.letter)
                        continue;
                    for (const char* form : family.forms) {
                        const auto text = written.substr(0, at) + form + written.substr(at + 1);
                        EXPECT_TRUE(judged(text, word)) << text << " for " << word;
                        ++tried;
                    }
                }
            }
        }
    }
    EXPECT_GT(tried, 700);
    EXPECT_TRUE(has(terminalApps(), "org.gnome.Termi\u039dal"));
    EXPECT_TRUE(isTerminalFocus("org.gnome.Termi\u039dal", std::nullopt));
    EXPECT_TRUE(has(hardBlocked(), "PI\u039dENTRY-GNOME3"));
    // Look-alikes of one letter are not another's.
    for (const char* text : {"Se\u0438d", "Delele", "Pine", "Sigh in"})
        EXPECT_EQ(riskyWord(text), std::nullopt) << text;
}

// A table word is read in any case. Only a capital I and a small l look alike across case, a capital L is no
// I and a small i no l, so "PLN" is a currency and "PlN" a PIN. A bar is one stroke however the text around
// it is written, and an accent dropped leaves the letter it was on.
TEST(ComputerGate, CapitalIAndSmallLAreOneLetterApartFromSmallIAndCapitalL) {
    struct Case {
        const char* text;
        std::optional<std::string> risky;
        bool field;
    };
    const Case cases[] = {
        {"PLN", std::nullopt, false},
        {"Amount (PLN)", std::nullopt, false},
        {"p\u0142n", std::nullopt, false},
        {"Kwota w p\u0142n", std::nullopt, false},
        {"pln", std::nullopt, false},
        {"Pln", std::nullopt, false},
        {"LNSTALL", std::nullopt, false},
        {"SIGN LN", std::nullopt, false},
        {"SEIL", std::nullopt, false},
        {"ali\u00f3w", std::nullopt, false},
        {"slgn in", std::nullopt, false},
        {"s1gn in", std::nullopt, false},
        {"DEIETE", std::nullopt, false},
        {"PIN", std::nullopt, true},
        {"PlN", std::nullopt, true},
        {"P1N", std::nullopt, true},
        {"P|N", std::nullopt, true},
        {"Pin", std::nullopt, true},
        {"PIN code", std::nullopt, true},
        {"SIGN IN", "sign in", false},
        {"S1GN 1N", "sign in", false},
        {"S|GN |N", "sign in", false},
        {"Sign in", "sign in", false},
        {"lnstall", "install", false},
        {"Install", "install", false},
        {"INSTALL", "install", false},
        {"1NSTALL", "install", false},
        {"SELL", "sell", false},
        {"SeIl", "sell", false},
        {"aIIow", "allow", false},
        {"ALLOW", "allow", false},
        {"a|low", "allow", false},
        {"Iogin", "login", false},
        {"LOGIN", "login", false},
        {"IOGIN", std::nullopt, false},
        {"a | b", std::nullopt, false},
        {"Log in", "log in", false},
        {"LogIn", "login", false},
        {"SignIn", "sign in", false},
        {"LOG IN", "log in", false},
        {"ALlow", "allow", false},
        {"aLLoW", "allow", false},
        {"PIn", std::nullopt, true},
        {"pIn", std::nullopt, true},
        {"CredIt Card", std::nullopt, true},
        {"VerIfication Code", std::nullopt, true},
        {"cardNumber", std::nullopt, true},
        {"de\u00ceete", "delete", false},
        {"\u00ceogin", "login", false},
        {"Se||", "sell", false},
        {"S\u00e9||", "sell", false},
        {"S\uff45||", "sell", false},
        {"SIGN \u00ecN", "sign in", false},
        {"p\U0001d408n", std::nullopt, true},
        // A letter drawn as a capital I is the I it shows, of any script; a bar is read after NFKC.
        {"p\u0406n", std::nullopt, true},
        {"p\u0399n", std::nullopt, true},
        {"p\u04c0n", std::nullopt, true},
        {"p\u04cfn", std::nullopt, true},
        {"Log\u0406n", "login", false},
        {"Sign\u0406n", "sign in", false},
        {"Log\u0399n", "login", false},
        {"Se\uff5c\uff5c", "sell", false},
        {"Se\u2223\u2223", "sell", false},
        {"Se\u2016", "sell", false},
        {"de\u2223ete", "delete", false},
        {"a \uff5c b", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(riskyWord(c.text), c.risky) << c.text;
        EXPECT_EQ(sensitiveField({c.text}).has_value(), c.field) << c.text;
    }
    EXPECT_TRUE(isSearchField(target("firefox-esr", "AXTextField", "uRl")));
    EXPECT_TRUE(isTerminalFocus("code", target("code", "AXTextArea", "terminaL")));
    // App ids stay compared whatever their case.
    EXPECT_TRUE(has(terminalApps(), "ORG.GNOME.TERMINAL"));
    EXPECT_TRUE(has(terminalApps(), "org.gnome.Termina1"));
}

// A word reads as the ASCII letters it looks like only when each of its letters looks like some: a Ukrainian
// word is not cut into table words.
TEST(ComputerGate, WordsOfOtherAlphabetsAreNotCutIntoTableWords) {
    for (const char* label : {"\u041e\u0442\u0440\u0438\u043c\u0443\u0432\u0430\u0447",
                              "\u0410\u0434\u0440\u0435\u0441\u0430 \u043e\u0442\u0440\u0438\u043c\u0443"
                              "\u0432\u0430\u0447\u0430",
                              "\u043e\u0442\u0440\u0438\u043c\u0430\u0442\u0438"})
        EXPECT_EQ(sensitiveField({label}), std::nullopt) << label;
    for (const char* label : {"\u0414\u0432\u043e\u043e\u043a\u0438\u0439",
                              "\u0412\u0456\u0434\u043f\u0440"
                              "\u0430\u0432\u0438\u0442\u0438",
                              "\u0441\u0435\u043d\u0434\u0432\u0456\u0447"})
        EXPECT_EQ(riskyWord(label), std::nullopt) << label;
    EXPECT_EQ(words("\u041e\u0442\u0440\u0438\u043c\u0443\u0432\u0430\u0447"), std::vector<std::string>{});
    auto recipient =
        target("firefox-esr", "AXTextField", "\u041e\u0442\u0440\u0438\u043c\u0443\u0432\u0430\u0447");
    EXPECT_EQ(classifyType("\u0406\u0432\u0430\u043d", recipient, std::nullopt, false, {}, std::nullopt).tier,
              1);
    // Latin words beside them, and words wholly of look-alikes, read as before.
    EXPECT_EQ(sensitiveField({"PIN \u043a\u043e\u0434"}).value_or(GateDecision{}).tier, 3);
    EXPECT_EQ(riskyWord("\u0420\u0430\u0443"), "pay");
    EXPECT_EQ(words("Pa\u200by D\u0435lete \u0434\u0430"), (std::vector<std::string>{"pay", "delete"}));
}

// Every precomposed Latin letter reads as its own letter without the accent, lower-cased, never as another.
TEST(ComputerGate, AccentedLatinLettersReadAsTheirOwnLetter) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfd = icu::Normalizer2::getNFDInstance(status);
    ASSERT_TRUE(U_SUCCESS(status));
    int scanned = 0;
    for (const auto& [first, last] : {std::pair{0xC0, 0x24F}, std::pair{0x1E00, 0x1EFF}}) {
        for (UChar32 c = first; c <= last; ++c) {
            icu::UnicodeString parts;
            if (!u_isalpha(c) || !nfd->getDecomposition(c, parts))
                continue;
            parts = nfd->normalize(parts, status);
            const UChar32 base = parts.char32At(0);
            if (base >= 0x80 || !u_isalpha(base))
                continue;
            std::string letter;
            icu::UnicodeString(c).toUTF8String(letter);
            EXPECT_EQ(comparableText(letter), std::string(1, static_cast<char>(u_tolower(base))))
                << "U+" << std::hex << c;
            ++scanned;
        }
    }
    EXPECT_GT(scanned, 400);
}

// The shown reading takes a small palochka as the stroke it is drawn as, not the i of its skeleton; a capital
// one, and the gate's decisions, are as the skeletons say.
TEST(ComputerGate, TheShownReadingTakesASmallPalochkaAsTheStrokeItIsDrawnAs) {
    EXPECT_EQ(comparableText("p\u04cfn"), "pln");
    EXPECT_EQ(comparableText("P\u04c0N"), "pln");
    EXPECT_EQ(comparableText("\u0456"), "i");
}

// An id that only looks like a protected app's is judged as that app.
TEST(ComputerGate, ALookAlikeOfAnAppIdIsThatApp) {
    for (const char* id :
         {"c\uff4fm.1password.1password", "org.keepassxc.K\u0435ePassXC", "org.keepassxc.Kee\u200bPassXC"})
        EXPECT_EQ(appBlocked(id, defaultOffLimits(), false).value_or(GateDecision{}).tier, 3) << id;
    EXPECT_EQ(
        appBlocked("c\uff4fm.example.vault", {"com.example.vault"}, false).value_or(GateDecision{}).tier, 3);
    EXPECT_TRUE(has(terminalApps(), "org.gnome.T\u0435rminal"));
    EXPECT_TRUE(has(hardBlocked(), "pin\u0435ntry-gnome3"));
    EXPECT_FALSE(has(terminalApps(), "org.gnome.Calculator"));
    EXPECT_EQ(appBlocked("com.example.notes", defaultOffLimits(), false), std::nullopt);
}

TEST(ComputerGate, CardNumbersWithAnySpaceOrDigits) {
    for (const char* text : {"4111\u00a01111\u00a01111\u00a01111", "4111\u202f1111\u202f1111\u202f1111",
                             "4111\u20091111\u20091111\u20091111", "4111\u200b1111\u200b1111\u200b1111",
                             "4111\u31641111 1111 1111", "\uff14\uff11\uff11\uff11 1111 1111 1111",
                             "4111\u20131111\u20131111\u20131111", "\u0664\u0661\u0661\u0661111111111111"})
        EXPECT_TRUE(looksLikeCardNumber(text)) << text;
    EXPECT_FALSE(looksLikeCardNumber("4111\u00a0\u00a01111 1111 1111"));
    // Typed in two halves into one field, the number is seen whole.
    auto field = target("firefox-esr", "AXTextField", "Card number");
    EXPECT_EQ(classifyType("4111 1111", field, std::nullopt, false, {}, std::nullopt).tier, 1);
    EXPECT_EQ(classifyType("1111 1111", field, std::nullopt, false, {}, std::nullopt, "4111 1111").tier, 3);
    EXPECT_EQ(classifyType(" 1111 1111", field, std::nullopt, false, {}, std::nullopt, "4111 1111").tier, 3);
}

TEST(ComputerGate, AMiddleClickIsAPaste) {
    auto terminal = target("org.gnome.Terminal", "AXTerminal");
    terminal.app = "Terminal";
    EXPECT_EQ(classifyMiddleClick(terminal, std::nullopt, {}),
              (GateDecision{2, "A middle click pastes the selected text into Terminal, which can run it as "
                               "commands, so it needs the owner's OK."}));
    EXPECT_EQ(classifyMiddleClick(std::nullopt, "kitty", {}).tier, 2);
    EXPECT_EQ(classifyMiddleClick(target(std::nullopt), "kitty", {}).tier, 2);
    EXPECT_EQ(classifyMiddleClick(target("code", "AXTextArea", "Terminal 1"), std::nullopt, {}).tier, 2);
    EXPECT_EQ(classifyMiddleClick(target("org.gnome.TextEditor", "AXTextArea"), std::nullopt, {}).reason,
              "Ordinary click.");
    EXPECT_EQ(classifyMiddleClick(std::nullopt, "gcr-prompter", {}).tier, 3);
    EXPECT_EQ(classifyMiddleClick(std::nullopt, "org.example.vault", {"org.example.vault"}).tier, 3);
    EXPECT_EQ(classifyMiddleClick(std::nullopt, std::nullopt, {}).tier, 1);
    // A left click in a terminal stays what it was.
    EXPECT_EQ(classifyClick(terminal, {}).tier, 1);
}

TEST(ComputerGate, DeleteKeysInAFileManager) {
    struct Case {
        const char* combo;
        const char* app;
        int tier;
        const char* says;
    };
    const Case cases[] = {
        {"shift+forwarddelete", "org.gnome.Nautilus", 2, "without the Trash"},
        {"shift+forward_delete", "dolphin", 2, "without the Trash"},
        {"shift+delete", "org.kde.dolphin", 2, "without the Trash"},
        {"forwarddelete", "nautilus", 2, "moves the selected files to the Trash"},
        {"delete", "nautilus", 1, "Ordinary key."},
        {"shift+forwarddelete", "org.gnome.TextEditor", 1, "Ordinary key."},
        {"ctrl+forwarddelete", "org.gnome.Nautilus", 2, "to the Trash"},
    };
    for (const auto& c : cases) {
        const auto decision = classifyKey(c.combo, target(c.app), std::nullopt, {}, std::nullopt);
        EXPECT_EQ(decision.tier, c.tier) << c.combo << " in " << c.app;
        EXPECT_NE(decision.reason.find(c.says), std::string::npos) << decision.reason;
    }
}

TEST(ComputerTargetInfo, JsonKeepsPresentKeysOnly) {
    auto t = target("org.example", "AXButton", "OK");
    t.desc = "Confirms";
    t.ancestors = std::vector<std::string>{"Dialog"};
    t.secure = false;
    t.ownApp = true;
    const auto json = t.toJSON();
    EXPECT_EQ(
        json.dump(),
        R"({"ancestors":["Dialog"],"bundleId":"org.example","description":"Confirms","role":"AXButton","secure":false,"title":"OK"})");
    auto back = ComputerTargetInfo::fromJSON(json);
    EXPECT_FALSE(back.ownApp);
    t.ownApp = false;
    EXPECT_EQ(back, t);
    EXPECT_EQ(target(std::nullopt, std::nullopt, "  Save  ").name(), "Save");
}

} // namespace
} // namespace tandro::device
