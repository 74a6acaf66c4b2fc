#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The navigation models of the assistant's main window and its settings: the sidebar sections with their
// keys and groups, the back-and-forward history, the settings tabs with their keyword search, and the Home
// panels shown while presenting. Plain data; symbol names stay names for the host to draw.
namespace tandro::device {

enum class SettingsTab {
    general,
    permissions,
    hands,
    code,
    notes,
    calls,
    voice,
    remote,
    awake,
    phone,
    notifications,
    shortcuts,
    desktop,
    screenshots,
    shelf,
    spend,
    autonomy,
    briefs,
    learning,
    accounts,
    devices,
    systemHealth,
    meetings,
    security,
    cameras,
    home,
    markets,
};

struct SettingsGroup {
    std::optional<std::string> title{};
    std::vector<SettingsTab> tabs{};
    bool operator==(const SettingsGroup&) const = default;
};

namespace settings_tab {
const std::array<SettingsTab, 27>& allCases();
std::string_view rawValue(SettingsTab tab);
std::optional<SettingsTab> from(std::string_view raw);
std::string title(SettingsTab tab);
/// Lower-case search words, in order.
std::vector<std::string> keywords(SettingsTab tab);
/// The tab the sidebar highlights: `phone` for `calls`.
SettingsTab sidebarTab(SettingsTab tab);
const std::vector<SettingsGroup>& groups();
/// Every grouped tab in group order (all but `calls`).
const std::vector<SettingsTab>& shown();
/// The shown tabs whose title and keywords hold every term of the query; all of them for a blank query.
std::vector<SettingsTab> search(std::string_view query);
/// The tab of a setup-checklist row ("permissions", "hands", "code", "remote", "awake").
std::optional<SettingsTab> forSetup(std::string_view id);
} // namespace settings_tab

enum class MainSection {
    chat,
    tasks,
    memory,
    meetings,
    calls,
    security,
    cameras,
    bedroom,
    markets,
    screenshots,
    space,
    agents,
    activity,
};

struct SectionKey {
    std::string character{};
    bool shift = false;
    bool operator==(const SectionKey&) const = default;
};

struct SectionGroup {
    std::optional<std::string> title{};
    std::vector<MainSection> sections{};
    bool operator==(const SectionGroup&) const = default;
};

namespace main_section {
const std::array<MainSection, 13>& allCases();
std::string_view rawValue(MainSection section);
std::optional<MainSection> from(std::string_view raw);
std::string title(MainSection section);
/// The symbol's name, resolved by the host.
std::string_view symbol(MainSection section);
/// The key of the section's Command shortcut.
std::optional<SectionKey> key(MainSection section);
/// "⌘1", "⇧⌘L"; none without a key.
std::optional<std::string> keyLabel(MainSection section);
std::optional<SettingsTab> settingsTab(MainSection section);
/// The nine sections with digit keys.
const std::vector<MainSection>& numbered();
const std::vector<SectionGroup>& groups();
} // namespace main_section

/// Back and forward through visited sections.
struct NavHistory {
    std::vector<MainSection> back{};
    std::vector<MainSection> forward{};

    static constexpr std::size_t limit = 30;

    bool canGoBack() const { return !back.empty(); }
    bool canGoForward() const { return !forward.empty(); }
    void visit(MainSection from, MainSection to);
    std::optional<MainSection> goBack(MainSection from);
    std::optional<MainSection> goForward(MainSection from);

    bool operator==(const NavHistory&) const = default;
};

enum class HomePanel { weather, stocks, needs, today, store, bedroom, screenshots };
namespace home_panel {
const std::array<HomePanel, 7>& allCases();
std::string_view rawValue(HomePanel panel);
std::optional<HomePanel> from(std::string_view raw);
/// While presenting, Home shows the weather alone.
bool hidden(HomePanel panel, bool presenting);
} // namespace home_panel

} // namespace tandro::device
