/*
 * Names, labels, groups and searches the settings tabs, the main window's sections and the home
 * panels, and keeps the back and forward history between sections. Raw names come from tables that
 * run parallel to the enums, while titles, keywords, symbols and keys come from switches. The
 * sidebar groups are the base for other lists: shown() flattens the settings groups, and search()
 * looks only through shown(). Lists returned by reference are built on first use and stay
 * unchanged afterwards, including the brand name used as a group title.
 */
#include "device/shell/sections.hpp"

#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/raw_names.hpp"

#include <algorithm>

namespace tandro::device {

namespace {

// The order has to follow the SettingsTab enumerators, because a name and its tab are matched by
// position. A tab inserted in the middle of only one of the two shifts every name after it.
constexpr std::array<std::string_view, 27> kTabs{
    "general",      "permissions", "hands",    "code",          "notes",     "calls",    "voice",
    "remote",       "awake",       "phone",    "notifications", "shortcuts", "desktop",  "screenshots",
    "shelf",        "spend",       "autonomy", "briefs",        "learning",  "accounts", "devices",
    "systemHealth", "meetings",    "security", "cameras",       "home",      "markets"};

// Matched to MainSection by position, like the table above. These are raw names, not labels:
// "space" is shown as "Space and clean-up".
constexpr std::array<std::string_view, 13> kSections{
    "chat",    "tasks",   "memory",      "meetings", "calls",  "security", "cameras",
    "bedroom", "markets", "screenshots", "space",    "agents", "activity"};

// Runs in the same order as the list in home_panel::allCases().
constexpr std::array<std::string_view, 7> kPanels{"weather", "stocks",  "needs",      "today",
                                                  "store",   "bedroom", "screenshots"};

const std::string& brandName() {
    return KitBrand::current().name;
}

} // namespace

namespace settings_tab {

const std::array<SettingsTab, 27>& allCases() {
    static const std::array<SettingsTab, 27> all = [] {
        std::array<SettingsTab, 27> tabs{};
        // The cast relies on the enumerators counting up from zero without gaps, and on the array
        // size matching their number.
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            tabs[i] = static_cast<SettingsTab>(i);
        }
        return tabs;
    }();
    return all;
}

std::string_view rawValue(SettingsTab tab) {
    return rawName(kTabs, tab);
}

std::optional<SettingsTab> from(std::string_view raw) {
    return fromRawName<SettingsTab>(kTabs, raw);
}

std::string title(SettingsTab tab) {
    using T = SettingsTab;
    switch (tab) {
    case T::general:
        return "General";
    case T::permissions:
        return "Permissions";
    case T::hands:
        return "Hands";
    case T::code:
        return "Claude Code";
    case T::notes:
        return "Notes to self";
    case T::calls:
        return "Call notes";
    case T::voice:
        // Put together on each call from the current wake phrase, which is why title() returns a
        // string and not a view of a constant.
        return "Voice and " + KitBrand::current().wake.phrase;
    case T::remote:
        return "Remote desktop";
    case T::awake:
        return "Stay awake";
    case T::phone:
        return "Calls and phone";
    case T::notifications:
        return "Notifications and alerts";
    case T::shortcuts:
        return "Shortcuts";
    case T::desktop:
        return "Desktop";
    case T::screenshots:
        return "Screenshots and files";
    case T::shelf:
        return "Screenshot shelf";
    case T::spend:
        return "Spend";
    case T::autonomy:
        return "Autonomy";
    case T::briefs:
        return "Briefs and bedtime";
    case T::learning:
        return "Learning sources";
    case T::accounts:
        return "Accounts and backups";
    case T::devices:
        return "Devices";
    case T::systemHealth:
        return "System health";
    case T::meetings:
        return "Meetings";
    case T::security:
        return "Home security";
    case T::cameras:
        return "Cameras";
    case T::home:
        return "Home";
    case T::markets:
        return "Markets";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

// Extra words for search(), which lowers the query and the title but not these. New entries must
// therefore be in lower case, or a query can't match them.
std::vector<std::string> keywords(SettingsTab tab) {
    using T = SettingsTab;
    switch (tab) {
    case T::general:
        return {"status", "pause", "launch", "login", "sign out", "setup", "set up"};
    case T::permissions:
        return {"privacy", "full disk access", "contacts", "calendars", "reminders", "notes"};
    case T::hands:
        return {"computer use", "accessibility", "screen recording", "use this mac"};
    case T::code:
        return {"claude code", "repos", "coding"};
    case T::notes:
        return {"text yourself", "capture", "notes"};
    case T::calls:
        return {"call notes", "transcript"};
    case T::voice:
        // The wake phrase may contain capitals, so it is lowered here to keep to that rule.
        return {text::lowercased(KitBrand::current().wake.phrase), "wake word", "speak", "microphone",
                "choose a voice"};
    case T::remote:
        return {"remote", "screen sharing", "control"};
    case T::awake:
        return {"sleep", "lid", "caffeinate", "awake"};
    case T::phone:
        // "call notes" is listed here as well because the calls tab has no sidebar row of its own;
        // a search for it leads to the phone tab instead.
        return {"calls", "phone number", "escalation", "caller", "call notes", "twilio", "line"};
    case T::notifications:
        return {"alerts", "quiet hours", "urgent", "banners", "push", "do not disturb"};
    case T::shortcuts:
        return {"keys", "hotkeys", "keyboard"};
    case T::desktop:
        return {"wallpaper", "orb"};
    case T::screenshots:
        return {"files", "library", "expiry", "sensitive", "shelf"};
    case T::shelf:
        return {"dock", "shelf", "tab", "tuck", "hide"};
    case T::spend:
        return {"money", "cost", "budget", "cap", "limit", "usage"};
    case T::autonomy:
        return {"standing", "ok", "permission", "asks first", "on its own", "tidy", "undo", "approve"};
    case T::briefs:
        return {"morning", "evening", "wind-down", "bedtime", "brief"};
    case T::learning:
        return {"memory", "sources", "nightly", "import", "history"};
    case T::accounts:
        return {"google", "gmail",    "reconnect", "passkey", "backup",
                "export", "download", "data",      "forget",  "connections"};
    case T::devices:
        return {"iphone", "tv", "revoke", "add a device", "code", "sessions"};
    case T::systemHealth:
        return {"health", "jobs", "status", "errors", "needs a look"};
    case T::meetings:
        return {"assistant", "transcripts", "notes", "zoom", "meet", "teams"};
    case T::security:
        return {"alarm", "arm", "disarm", "store", "home", "sensors", "alarm.com"};
    case T::cameras:
        return {"store", "video", "frigate", "zones"};
    case T::home:
        return {"bedroom", "hub", "lights", "night mode", "bedtime", "devices"};
    case T::markets:
        return {"stocks", "watchlist", "holdings", "prices", "tickers"};
    }
    return {};
}

SettingsTab sidebarTab(SettingsTab tab) {
    // The calls tab is missing from groups(), so the phone row stands in for it. Each other tab is
    // its own row.
    return tab == SettingsTab::calls ? SettingsTab::phone : tab;
}

const std::vector<SettingsGroup>& groups() {
    using T = SettingsTab;
    static const std::vector<SettingsGroup> all{
        {std::nullopt, {T::general}},
        {brandName(),
         {T::spend, T::autonomy, T::notifications, T::briefs, T::learning, T::accounts, T::devices,
          T::systemHealth}},
        {"Talk and meet", {T::voice, T::phone, T::meetings}},
        {"Home, store and money", {T::security, T::cameras, T::home, T::markets}},
        {"This Mac",
         {T::permissions, T::desktop, T::shortcuts, T::screenshots, T::shelf, T::hands, T::code, T::notes,
          T::remote, T::awake}},
    };
    return all;
}

const std::vector<SettingsTab>& shown() {
    // Holds 26 of the 27 tabs, since calls is in no group.
    static const std::vector<SettingsTab> all = [] {
        std::vector<SettingsTab> tabs;
        for (const auto& group : groups()) {
            tabs.insert(tabs.end(), group.tabs.begin(), group.tabs.end());
        }
        return tabs;
    }();
    return all;
}

// Splits the query at blanks and keeps the tabs that contain every term somewhere in their title
// or keywords. The terms may come in any order and match inside words: "mac screen" finds Hands
// through "use this mac" and "screen recording".
std::vector<SettingsTab> search(std::string_view query) {
    std::vector<std::string> terms;
    std::string term;
    const std::string lowered = text::lowercased(query);
    for (const auto& character : text::graphemes(lowered)) {
        // A character is blank when trimming leaves nothing of it, so tabs and newlines split
        // terms as spaces do. Several blanks in a row add no empty term.
        const bool blank = text::trimWhitespaceAndNewlines(character).empty();
        if (blank) {
            if (!term.empty()) {
                terms.push_back(std::move(term));
                // A moved-from string has no guaranteed content, so it is cleared before the next
                // term is gathered.
                term.clear();
            }
        } else {
            term += character;
        }
    }
    // The last term usually has no blank after it, so the loop hasn't stored it yet.
    if (!term.empty()) {
        terms.push_back(std::move(term));
    }
    // An empty query, or one made only of blanks, lists all the sidebar's tabs.
    if (terms.empty()) {
        return shown();
    }
    std::vector<SettingsTab> found;
    for (SettingsTab tab : shown()) {
        std::string haystack = text::lowercased(title(tab));
        for (const auto& word : keywords(tab)) {
            // The blank keeps neighbouring keywords apart. Terms hold no blanks themselves, so
            // none can match across the end of one keyword and the start of the next.
            haystack += " " + word;
        }
        if (std::all_of(terms.begin(), terms.end(),
                        [&](const std::string& t) { return haystack.find(t) != std::string::npos; })) {
            found.push_back(tab);
        }
    }
    return found;
}

// Accepts just these five ids, although they look like raw tab names. Calling from() instead would
// also let through others, such as "voice".
std::optional<SettingsTab> forSetup(std::string_view id) {
    if (id == "permissions") {
        return SettingsTab::permissions;
    }
    if (id == "hands") {
        return SettingsTab::hands;
    }
    if (id == "code") {
        return SettingsTab::code;
    }
    if (id == "remote") {
        return SettingsTab::remote;
    }
    if (id == "awake") {
        return SettingsTab::awake;
    }
    return std::nullopt;
}

} // namespace settings_tab

namespace main_section {

const std::array<MainSection, 13>& allCases() {
    static const std::array<MainSection, 13> all = [] {
        std::array<MainSection, 13> sections{};
        // As with the tabs, this needs enumerators that count up from zero without gaps.
        for (std::size_t i = 0; i < sections.size(); ++i) {
            sections[i] = static_cast<MainSection>(i);
        }
        return sections;
    }();
    return all;
}

std::string_view rawValue(MainSection section) {
    return rawName(kSections, section);
}

std::optional<MainSection> from(std::string_view raw) {
    return fromRawName<MainSection>(kSections, raw);
}

std::string title(MainSection section) {
    using S = MainSection;
    switch (section) {
    case S::chat:
        return "Chat";
    case S::tasks:
        return "Tasks";
    case S::memory:
        return "Memory";
    case S::meetings:
        return "Meetings";
    case S::calls:
        return "Calls";
    case S::security:
        return "Home security";
    case S::cameras:
        return "Cameras";
    case S::bedroom:
        return "Bedroom";
    case S::markets:
        return "Markets";
    case S::screenshots:
        return "Screenshots";
    case S::space:
        return "Space and clean-up";
    case S::agents:
        return "Agents";
    case S::activity:
        return "Activity";
    }
    return {};
}

// SF Symbols names, which have to be spelled exactly as the system knows them.
std::string_view symbol(MainSection section) {
    using S = MainSection;
    switch (section) {
    case S::chat:
        return "bubble.left.and.bubble.right";
    case S::tasks:
        return "checklist";
    case S::memory:
        return "brain";
    case S::meetings:
        return "calendar";
    case S::calls:
        return "phone";
    case S::security:
        return "lock.shield";
    case S::cameras:
        return "video";
    case S::bedroom:
        return "bed.double";
    case S::markets:
        return "chart.line.uptrend.xyaxis";
    case S::screenshots:
        return "camera.viewfinder";
    case S::space:
        return "internaldrive";
    case S::agents:
        return "person.3";
    case S::activity:
        return "clock.arrow.circlepath";
    }
    return {};
}

std::optional<SectionKey> key(MainSection section) {
    const auto& digits = numbered();
    if (auto it = std::find(digits.begin(), digits.end(), section); it != digits.end()) {
        // The place in numbered() plus one is the digit: chat is 1 and markets, the ninth, is 9. A
        // tenth entry would give "10", which is no longer a single key.
        return SectionKey{std::to_string(it - digits.begin() + 1), false};
    }
    switch (section) {
    case MainSection::screenshots:
        return SectionKey{"l", true};
    case MainSection::agents:
        return SectionKey{"a", true};
    case MainSection::activity:
        return SectionKey{"y", false};
    default:
        // Of the sections outside numbered(), only `space` gets here and has no shortcut.
        return std::nullopt;
    }
}

std::optional<std::string> keyLabel(MainSection section) {
    const auto k = key(section);
    if (!k) {
        return std::nullopt;
    }
    // Screenshots reads "⇧⌘L" and markets "⌘9". The stored character is in lower case and is
    // raised only for display.
    return std::string(k->shift ? "⇧⌘" : "⌘") + text::uppercased(k->character);
}

std::optional<SettingsTab> settingsTab(MainSection section) {
    using S = MainSection;
    switch (section) {
    case S::meetings:
        return SettingsTab::meetings;
    case S::calls:
        // Leads to phone and not to the calls tab, in line with sidebarTab().
        return SettingsTab::phone;
    case S::security:
        return SettingsTab::security;
    case S::cameras:
        return SettingsTab::cameras;
    case S::bedroom:
        return SettingsTab::home;
    case S::markets:
        return SettingsTab::markets;
    case S::screenshots:
    // Both library sections share one settings tab. Chat, tasks, memory, agents and activity have
    // none and fall to the default.
    case S::space:
        return SettingsTab::screenshots;
    default:
        return std::nullopt;
    }
}

const std::vector<MainSection>& numbered() {
    using S = MainSection;
    // Follows the order of groups() read from the top, so the digits run down the sidebar. Moving
    // an entry changes its shortcut and those of the entries between its old and new place.
    static const std::vector<MainSection> all{S::chat,     S::tasks,   S::memory,  S::meetings, S::calls,
                                              S::security, S::cameras, S::bedroom, S::markets};
    return all;
}

const std::vector<SectionGroup>& groups() {
    using S = MainSection;
    // Each of the 13 sections appears once; one left out would have no place in this list even if
    // it had a key.
    static const std::vector<SectionGroup> all{
        {std::nullopt, {S::chat, S::tasks, S::memory, S::meetings, S::calls}},
        {"Home and store", {S::security, S::cameras, S::bedroom}},
        {"Money", {S::markets}},
        {"Library", {S::screenshots, S::space}},
        {brandName(), {S::agents, S::activity}},
    };
    return all;
}

} // namespace main_section

void NavHistory::visit(MainSection from, MainSection to) {
    // Choosing the section already shown isn't a step, so the forward list survives it.
    if (from == to) {
        return;
    }
    back.push_back(from);
    if (back.size() > limit) {
        // The oldest entries go first, so the latest steps back are the ones kept.
        back.erase(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(back.size() - limit));
    }
    // A new step starts a new path, and the sections undone before it can no longer be gone
    // forward to.
    forward.clear();
}

// Returns the section to show and files `from`, the one being left, under forward. After
// visit(chat, tasks), goBack(tasks) returns chat, and goForward(chat) then returns tasks. With
// nothing to go back to, both lists stay as they are.
std::optional<MainSection> NavHistory::goBack(MainSection from) {
    if (back.empty()) {
        return std::nullopt;
    }
    const MainSection to = back.back();
    back.pop_back();
    forward.push_back(from);
    return to;
}

std::optional<MainSection> NavHistory::goForward(MainSection from) {
    if (forward.empty()) {
        return std::nullopt;
    }
    const MainSection to = forward.back();
    forward.pop_back();
    // No trimming is needed: going back or forward only shifts one entry between the lists, so
    // together they hold no more than visit() left in `back`.
    back.push_back(from);
    return to;
}

namespace home_panel {

const std::array<HomePanel, 7>& allCases() {
    // Static, because the function returns a reference that has to outlive the call.
    static constexpr std::array<HomePanel, 7> all{
        HomePanel::weather, HomePanel::stocks,  HomePanel::needs,      HomePanel::today,
        HomePanel::store,   HomePanel::bedroom, HomePanel::screenshots};
    return all;
}

std::string_view rawValue(HomePanel panel) {
    return rawName(kPanels, panel);
}

std::optional<HomePanel> from(std::string_view raw) {
    return fromRawName<HomePanel>(kPanels, raw);
}

bool hidden(HomePanel panel, bool presenting) {
    // While presenting, the weather is the one panel that stays; a panel added later is hidden by
    // default.
    return presenting && panel != HomePanel::weather;
}

} // namespace home_panel

} // namespace tandro::device
