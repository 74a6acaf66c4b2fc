#include "base/text/platform_words.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tandro::text {
namespace {

struct Case {
    const char* text;
    const char* shown;
};

// The texts as written, and as this desktop shows them.
TEST(PlatformWords, NamesTheDesktopAndItsKeys) {
    const Case cases[] = {
        // The computer, the system and its parts.
        {"Sign out on this Mac", "Sign out on this computer"},
        {"This Mac", "This computer"},
        {"Your Mac will ask to use the microphone.", "Your computer will ask to use the microphone."},
        {"3. Check the Mac\u2019s name and press Approve.",
         "3. Check the computer\u2019s name and press Approve."},
        {"Paused while the Mac sleeps", "Paused while the computer sleeps"},
        {"Is the Mac Mini in stock?", "Is the Mac Mini in stock?"},
        {"Machines and Macintosh", "Machines and Macintosh"},
        {"Checked against macOS\u2019s own keys.", "Checked against the desktop\u2019s own keys."},
        {"\u2325Space is macOS\u2019s \u201cSwitch input source\u201d",
         "Alt+Space is the desktop\u2019s \u201cSwitch input source\u201d"},
        {"Clashes with macOS: Spotlight", "Clashes with Linux: Spotlight"},
        {"macOS wins when both want it. You can turn the macOS one off in Keyboard Shortcuts, then come "
         "back.",
         "The desktop wins when both want it. You can turn the desktop\u2019s one off in Keyboard Shortcuts, "
         "then "
         "come back."},
        {"Money: you confirm with Touch ID.", "Money: you confirm with your password."},
        {"Show Finder search window", "Show Files search window"},
        {"From Photos\u2026", "From Pictures\u2026"},
        {"Pathfinder", "Pathfinder"},
        {"Open the camera on your iPhone", "Open the camera on your phone"},
        {"1. Open Camera on the iPhone where tandro is signed in.",
         "1. Open Camera on the phone where tandro is signed in."},
        {"QR code to sign in with your iPhone", "QR code to sign in with your phone"},
        {"Is the iPhone 15 in stock?", "Is the iPhone 15 in stock?"},
        // The desktop's Settings and the panel the settings opener shows.
        {"Open System Settings", "Open Settings"},
        {"Allow it in System Settings \u203a Privacy & Security \u203a Microphone, or type instead.",
         "Allow it in Settings \u203a Sound, or type instead."},
        {"allow it in System Settings \u203a Privacy & Security \u203a Automation.",
         "allow it in Settings \u203a Privacy."},
        {"System Settings \u203a Privacy & Security \u203a Full Disk Access", "Settings \u203a Privacy"},
        {"System Settings \u203a Privacy & Security \u203a Contacts", "Settings \u203a Online Accounts"},
        {"You can change it in System Settings \u203a General \u203a Login Items.",
         "You can change it in your desktop\u2019s startup applications."},
        // Chords in symbols.
        {"\u2318K", "Ctrl+K"},
        {"\u21e7\u2318F", "Ctrl+Shift+F"},
        {"\u2303\u2325\u21e7\u2318L", "Ctrl+Alt+Shift+Super+L"},
        {"\u2325Space", "Alt+Space"},
        {"\u2318\u21a9 approves the one shown", "Ctrl+Enter approves the one shown"},
        {"\u2318\u232b", "Ctrl+Backspace"},
        {"\u23181 \u2026 \u23189", "Ctrl+1 \u2026 Ctrl+9"},
        {"\u23181\u2013\u23189", "Ctrl+1\u2013Ctrl+9"},
        {"\u2318,", "Ctrl+,"},
        {"Add \u2303, \u2325 or \u2318.", "Add Super, Alt or Ctrl."},
        {"\u21e7\u2318 starts the screenshot keys.", "Ctrl+Shift starts the screenshot keys."},
        {"Right \u2318", "Right Ctrl"},
        {"\u2303\u2325\u2026", "Alt+Super+\u2026"},
        {"Off. Open Ask tandro from the menu bar or with \u2318K in tandro.",
         "Off. Open Ask tandro from the menu bar or with Ctrl+K in tandro."},
        // Chords read out.
        {"Ask tandro, Command K", "Ask tandro, Control K"},
        {"Shift Command F", "Control Shift F"},
        {"Command 1 to Command 9", "Control 1 to Control 9"},
        {"Command Comma", "Control Comma"},
        {"Option Space", "Alt Space"},
        {"Control Option Return", "Alt Super Enter"},
        {"Right Command", "Right Ctrl"},
        {"Option A is cheaper", "Option A is cheaper"},
        {"Control who sees it", "Control who sees it"},
        {"Shift 2 starts at nine", "Shift 2 starts at nine"},
        // Nothing to do.
        {"", ""},
        {"Needs your OK", "Needs your OK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformWords(c.text), c.shown) << c.text;
}

} // namespace
} // namespace tandro::text
