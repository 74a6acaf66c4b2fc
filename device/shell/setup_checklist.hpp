#pragma once

#include "device/shell/sections.hpp"
#include "device/shortcuts/shortcut_settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// How far this computer is set up for the assistant, row by row, from one snapshot of facts the caller
// gathers: each row's status, line, button and what the button opens.
namespace tandro::device {

namespace SetupChecklist {

enum class Status { done, partial, off };

struct OpenTab {
    SettingsTab tab = SettingsTab::general;
    bool operator==(const OpenTab&) const = default;
};
/// A location of the desktop's privacy settings; the settings opener maps it to this desktop.
struct OpenSystemSettings {
    std::string url{};
    bool operator==(const OpenSystemSettings&) const = default;
};

struct Action {
    using Tab = OpenTab;
    using SystemSettings = OpenSystemSettings;
    std::variant<Tab, SystemSettings> value{};

    static Action tab(SettingsTab tab) { return {Tab{tab}}; }
    static Action systemSettings(std::string url) { return {SystemSettings{std::move(url)}}; }
    bool operator==(const Action&) const = default;
};

struct Item {
    std::string id{};
    std::string title{};
    Status status = Status::off;
    std::string detail{};
    std::string button{};
    Action action{};
    bool operator==(const Item&) const = default;
};

struct Input {
    struct Shortcuts {
        std::string holdKey{};
        TapPermission permission = TapPermission::running;
        std::optional<std::string> meanwhile{};
        bool operator==(const Shortcuts&) const = default;
    };

    std::int64_t permissionsAllowed = 0;
    std::int64_t permissionsTotal = 0;
    bool handsEnabled = false;
    bool screenRecording = false;
    bool accessibility = false;
    bool codeEnabled = false;
    std::int64_t codeRepos = 0;
    std::optional<bool> claudeFound{};
    bool callNotesEnabled = false;
    bool micAllowed = false;
    bool captureEnabled = false;
    bool fullDiskAccess = false;
    std::int64_t selfHandles = 0;
    bool wakeEnabled = false;
    bool remoteEnabled = false;
    std::optional<std::string> awakeLine{};
    /// None leaves the shortcut row out.
    std::optional<Shortcuts> shortcuts{};

    bool operator==(const Input&) const = default;
};

/// permissions, hands, shortcuts (when given), code, notes, calls, voice, remote, awake.
std::vector<Item> items(const Input& input);
Item permissions(const Input& input);
Item hands(const Input& input);
Item shortcuts(const Input::Shortcuts& shortcuts);
Item code(const Input& input);
Item notes(const Input& input);
Item calls(const Input& input);
Item voice(const Input& input);
Item remote(const Input& input);
Item awake(const Input& input);
std::int64_t doneCount(const std::vector<Item>& items);
/// The privacy pane with this anchor.
std::string pane(const std::string& anchor);

} // namespace SetupChecklist

} // namespace tandro::device
