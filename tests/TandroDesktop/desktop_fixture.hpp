#pragma once
// The program on the test's desktop, as a person meets it: started in a home of its own on the private X
// server and session bus, read over AT-SPI, pictured from the X server.
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandro::test {

// Readies a program's home for the test desktop (its X server, session bus and accessibility bus), or skips
// the test when the desktop cannot run here.
inline void useTheTestDesktop(Home& home) {
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing() << "; the desktop tests need Xvfb and openbox";
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing()
                     << "; the desktop tests read the windows' texts over AT-SPI";
    home.env["DISPLAY"] = desktop().display();
    home.env["QT_QPA_PLATFORM"] = "xcb";
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
    home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
}

// Readies a program's home for a Wayland desktop at `display`, read over the test desktop's accessibility
// bus.
inline void useTheWaylandDesktop(Home& home, const std::string& display) {
    home.env.erase("DISPLAY");
    home.env["WAYLAND_DISPLAY"] = display;
    home.env["QT_QPA_PLATFORM"] = "wayland";
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
    home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
}
// The same for weston, the Wayland desktop of most journeys.
inline void useTheWaylandDesktop(Home& home, const WaylandDesktop& wayland) {
    useTheWaylandDesktop(home, wayland.display());
}

// Readies a program's home for a GNOME desktop whose "Switch input source" has the Ask key's default (read
// from a schema of the test's own), so that the first start asks for another key; false where the schema
// cannot be compiled here.
inline bool clashWithTheDesktopsInputSourceKey(Home& home) {
    const auto schemas = home.dir.path() / "schemas";
    std::filesystem::create_directories(schemas);
    std::ofstream(schemas / "keys.gschema.xml") << R"(<schemalist>
  <schema id="org.gnome.desktop.wm.keybindings" path="/org/gnome/desktop/wm/keybindings/">
    <key name="switch-input-source" type="as">
      <default>['&lt;Super&gt;space', '&lt;Alt&gt;space']</default>
      <summary>Switch input source</summary>
    </key>
  </schema>
</schemalist>
)";
    if (std::system(("glib-compile-schemas " + schemas.string()).c_str()) != 0)
        return false;
    home.env["XDG_CURRENT_DESKTOP"] = "GNOME";
    home.env["GSETTINGS_SCHEMA_DIR"] = schemas.string();
    home.env["GSETTINGS_BACKEND"] = "memory";
    return true;
}

template <class Base = ::testing::Test> struct OnTheTestDesktopOf : Base {
    Home home;

    void SetUp() override {
        useTheTestDesktop(home);
        // The program runs on the real clock, and from 17:00 Home shows tomorrow: run it where it is morning.
        home.env["TZ"] = morningZone();
        // Each message of Qt's says its kind, so that its warnings stand out from what the program prints.
        home.env["QT_MESSAGE_PATTERN"] =
            std::string(qtMark) + "%{type}: %{if-category}%{category}: %{endif}%{message}";
    }

    // A warning of Qt's is something drawn or used wrongly: no run of the program prints one.
    void TearDown() override {
        std::vector<std::string> warnings = qtWarnings(home.output());
        std::erase_if(warnings, [&](const std::string& line) {
            return std::any_of(peersWarnings.begin(), peersWarnings.end(),
                               [&](const std::string& said) { return line.find(said) != std::string::npos; });
        });
        if (warnings.empty())
            return;
        std::string shown;
        for (size_t i = 0; i < warnings.size() && i < 20; ++i)
            shown += "\n  " + warnings[i];
        ADD_FAILURE() << warnings.size() << " warnings of Qt in the program's output:" << shown;
    }

    static constexpr const char* qtMark = "qt-";
    // Warnings Qt prints of another process's slowness, not of anything the program drew or used wrongly.
    std::vector<std::string> peersWarnings;

    // Qt's bridge gives a screen reader a tenth of a second to take each key and, past it, delivers the key
    // itself and says so; the reader's late answer then finds no key waiting, which it says too. On a loaded
    // machine Orca is that slow now and then, and the key still lands.
    void allowASlowReader() {
        peersWarnings.push_back("QSpiApplication::keyEventError");
        peersWarnings.push_back("QSpiApplication::notifyKeyboardListenerCallback with no queued key");
    }

    // The program's accessible tree once `ready` holds of it (20 s at most), else nothing.
    static std::optional<AccessibleNode> treeWhere(const Program& program,
                                                   const std::function<bool(const AccessibleNode&)>& ready) {
        std::optional<AccessibleNode> tree;
        (void)desktop().waitUp(program.pid);
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program.pid);
                return tree && ready(*tree);
            },
            std::chrono::seconds(20));
        return tree && ready(*tree) ? tree : std::nullopt;
    }

    // The program's main window once it is `width` wide (15 s at most), else nothing.
    static std::optional<ShownWindow> mainAt(const Program& program, int width) {
        std::optional<ShownWindow> main;
        waitFor(
            [&] {
                main.reset();
                for (const auto& w : desktop().windows(program.pid))
                    if (isMainWindow(w))
                        main = w;
                return main && main->width == width;
            },
            std::chrono::seconds(15));
        return main && main->width == width ? main : std::nullopt;
    }

    // The lines of an output that are Qt's warnings, critical messages or fatal errors.
    static std::vector<std::string> qtWarnings(const std::filesystem::path& output) {
        std::vector<std::string> out;
        std::ifstream in(output);
        std::string line;
        while (std::getline(in, line))
            for (const char* kind : {"warning: ", "critical: ", "fatal: "})
                if (line.find(std::string(qtMark) + kind) != std::string::npos) {
                    out.push_back(line);
                    break;
                }
        return out;
    }

    // An Etc zone in which it is now about ten in the morning ("Etc/GMT-5" is five hours ahead of UTC).
    static std::string morningZone() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        int ahead = (10 - utc.tm_hour + 24) % 24;
        if (ahead > 12)
            ahead -= 24;
        if (ahead == 0)
            return "Etc/GMT";
        return std::string("Etc/GMT") + (ahead > 0 ? "-" : "+") + std::to_string(std::abs(ahead));
    }

    // The program's accessible tree once its windows have joined the accessibility bus with `ready` in it.
    static std::optional<AccessibleNode>
    treeWith(const Program& program, const std::function<bool(const AccessibleNode&)>& ready,
             std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::optional<AccessibleNode> tree;
        (void)desktop().waitUp(program.pid);
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program.pid);
                return tree && tree->find(ready);
            },
            limit);
        return tree;
    }
};
using OnTheTestDesktop = OnTheTestDesktopOf<>;

// One run of the program on the test desktop, with its windows by title and its tree as last read.
struct ProgramOnTheTestDesktop : OnTheTestDesktop {
    // The first-run window's title bar, the program's name after the window's own.
    static constexpr const char* firstRunTitle = "Let tandro work on this computer \u2014 tandro";

    std::optional<Program> program;
    std::optional<AccessibleNode> tree;

    void start(std::vector<std::string> args) {
        program.emplace(home, std::move(args));
        if (const std::string why = desktop().waitUp(program->pid); !why.empty())
            ADD_FAILURE() << why << "; the program's last words:" << lastWords();
    }
    // The last lines the program wrote (its log among them: a start that waits says where).
    std::string lastWords() const {
        std::ifstream in(home.output());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        std::string out;
        for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
            out += "\n  " + lines[i];
        return out.empty() ? " none" : out;
    }
    std::optional<ShownWindow> titled(const std::string& title) const {
        for (const auto& w : desktop().windows(program->pid))
            if (!w.popup && w.title == title)
                return w;
        return std::nullopt;
    }
    std::optional<ShownWindow> waitTitled(const std::string& title) const {
        std::optional<ShownWindow> w;
        if (!waitFor([&] { return (w = titled(title)).has_value(); }, std::chrono::seconds(30)))
            for (const auto& shown : desktop().windows(program->pid))
                ADD_FAILURE() << "no window \"" << title << "\"; one is \"" << shown.title << "\"";
        return w;
    }
    // Reads the tree again until a showing node `match` accepts is in it.
    const AccessibleNode* waitNode(const std::function<bool(const AccessibleNode&)>& match,
                                   std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const AccessibleNode* found = nullptr;
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                found = tree ? tree->find([&](const AccessibleNode& n) { return n.showing && match(n); })
                             : nullptr;
                return found != nullptr;
            },
            limit);
        return found;
    }
    // Clicks the control where it has come to rest: a window just shown may still be placed or laid out
    // when its control is first read, and a click at its first place lands beside it.
    void click(const AccessibleNode& n) const {
        AccessibleNode at = n;
        for (int look = 0; look < 5; ++look) {
            const auto now = desktop().accessibleTree(program->pid);
            std::vector<const AccessibleNode*> alike;
            if (now)
                now->collect(
                    [&](const AccessibleNode& c) {
                        return c.showing && c.role == n.role && c.name == n.name;
                    },
                    alike);
            // The one nearest where it was, of several with its role and name.
            const auto apart = [&](const AccessibleNode* c) {
                return std::abs(c->x - at.x) + std::abs(c->y - at.y);
            };
            const auto same = std::min_element(alike.begin(), alike.end(), [&](const auto* a, const auto* b) {
                return apart(a) < apart(b);
            });
            if (same == alike.end())
                break;
            const bool still = (*same)->x == at.x && (*same)->y == at.y && (*same)->width == at.width &&
                               (*same)->height == at.height;
            at = **same;
            if (still)
                break;
        }
        desktop().click(at.x + at.width / 2, at.y + at.height / 2);
    }
    // The main window of the program just started, brought to the front once the first-run window, which
    // comes over the others once, has come.
    std::optional<ShownWindow> frontMain() const {
        std::optional<ShownWindow> main;
        waitFor(
            [&] {
                for (const auto& w : desktop().windows(program->pid))
                    if (isMainWindow(w))
                        main = w;
                return main.has_value();
            },
            std::chrono::seconds(30));
        waitFor([&] { return titled(firstRunTitle).has_value(); }, std::chrono::seconds(10));
        if (!main || !desktop().activate(*main))
            return std::nullopt;
        return main;
    }
    // The main window alone in front with the keyboard: the first-run window closed.
    std::optional<ShownWindow> mainAlone() const {
        const auto main = frontMain();
        if (!main)
            return std::nullopt;
        if (const auto asking = titled(firstRunTitle))
            desktop().closeWindow(*asking);
        if (!waitFor([&] { return !titled(firstRunTitle); }, std::chrono::seconds(20)) ||
            !desktop().activate(*main))
            return std::nullopt;
        return main;
    }
};

} // namespace tandro::test
