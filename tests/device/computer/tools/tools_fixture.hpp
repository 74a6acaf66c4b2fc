/*
 * Sets up the computer tools on fakes, so that tests can call them by name and wait for the answer
 * on a virtual clock. `FakeReaders` stands in for what reads and drives the desktop: tests fill
 * its fields, and its methods return them and note actions in `calls`. `ToolsTest` wires the same
 * fakes into the engine and the tools and keeps pointers to them, so a test can change the desktop
 * between two calls. Calls go from `call` to `ComputerTools::run`, and the other helpers build on
 * it. A session must have begun, through `begin`, before steps that belong to a task.
 */
#pragma once

#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "device/computer/computer_engine.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "device/device_data_error.hpp"
#include "platform/accessibility/fake_accessible_desktop.hpp"
#include "platform/input/fake_input.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/screen/fake_displays.hpp"
#include "platform/workspace/fake_workspace.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tandro::device::test {

/// Readers the test sets; every call is recorded by name.
class FakeReaders final : public ComputerReaders {
public:
    // Tools hold this as a `ReaderElementRef` and hand it back to the readers, which cast it to
    // `Element` again.
    struct Element final : ReaderElement {
        ComputerTargetInfo info;
        std::optional<ScreenRect> frame;
        bool pressable = true;
        // What `fieldNames` returns for this element.
        std::vector<std::string> names;
    };

    // In the order the calls were made, so tests can look at the last entry or compare the whole
    // list.
    std::vector<std::string> calls;
    // `capture` dereferences this, so it must be set there; `read` passes the optional on and can
    // go without a picture. To make a capture fail, set `captureError`.
    std::optional<ComputerShot> shot = ComputerShot{"ab/c+/==", 1456, 945};
    std::optional<std::string> captureError;
    std::optional<RunningApp> front = RunningApp{4242, "org.example.editor", "Editor"};
    // Bundle id to name; an id that is not in the map gives no name.
    std::map<std::string, std::string> runningNames;
    ScreenPoint pointerAt{0, 0};
    std::optional<ComputerTargetInfo> focusedInfo;
    /// The front app's focus could not be read: what `focused` throws.
    std::optional<std::string> focusUnanswered;
    std::optional<ComputerTargetInfo> underPointer;
    // The owner of the window at a point; left empty, no owner is known.
    std::optional<RunningApp> owner;
    std::optional<RunningApp> ownerOfDrop; ///< the owner at points with x >= 1000, when set
    std::string treeText = "AXWindow \u201cEditor\u201d";
    // `find` returns this for whatever name is asked; a null pointer means nothing was found.
    std::shared_ptr<Element> control;
    std::optional<AppBundle> bundle;
    std::string scriptOutput;
    std::string shortcutOutput;
    std::optional<ComputerTargetApp> behind;
    std::optional<std::string> refusalText;
    bool alive = true;
    // Elements by the number a tool call names them with.
    std::map<std::int64_t, std::shared_ptr<Element>> numbered;
    std::optional<ComputerTargetInfo> backgroundFocus;

    ComputerShot capture(const ComputerGeometry&, const std::vector<std::string>&,
                         std::optional<ScreenRect> region, std::optional<std::pair<int, int>> size) override {
        // The entry for a region ends in the wanted width, as in "capture region 800", or 0 if no
        // size was given.
        calls.push_back(region ? "capture region " + std::to_string(size ? size->first : 0) : "capture");
        // Checked after the call was noted, so a failed capture still appears in `calls`.
        if (captureError)
            throw DeviceDataError(*captureError);
        return *shot;
    }
    // This and the other plain lookups return their field and leave nothing in `calls`.
    std::optional<RunningApp> frontApp() override { return front; }
    std::optional<std::string> runningName(const std::string& bundleId) override {
        auto found = runningNames.find(bundleId);
        if (found == runningNames.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<ScreenPoint> pointer() override { return pointerAt; }
    std::optional<ComputerTargetInfo> focused() override {
        // Comes before `focusedInfo`: a focus that could not be read throws, while nothing in
        // focus is an empty result.
        if (focusUnanswered)
            throw DeviceDataError(*focusUnanswered);
        return focusedInfo;
    }
    std::optional<ComputerTargetInfo> targetAt(ScreenPoint) override { return underPointer; }
    std::optional<RunningApp> windowOwnerAt(ScreenPoint point) override {
        // Lets one drag begin over one app and end over another: a point with x = 999 belongs to
        // `owner`, one with x = 1000 to `ownerOfDrop`.
        if (ownerOfDrop && point.x >= 1000)
            return ownerOfDrop;
        return owner;
    }
    std::string tree(int maxNodes, const ComputerGeometry&, const std::vector<std::string>&) override {
        calls.push_back("tree " + std::to_string(maxNodes));
        return treeText;
    }
    ReaderElementRef find(const std::string& name, const std::optional<std::string>&) override {
        calls.push_back("find " + name);
        return control;
    }
    ComputerTargetInfo info(const ReaderElementRef& element) override {
        // The cast is unchecked: the reference must not be null and must point to an `Element` of
        // this class.
        return static_cast<const Element&>(*element).info;
    }
    std::optional<ScreenRect> frame(const ReaderElementRef& element) override {
        return static_cast<const Element&>(*element).frame;
    }
    std::string frontWindow(const std::vector<std::string>&) override { return "Editor \u00b7 notes.txt"; }
    std::optional<AppBundle> appURL(const std::string&) override { return bundle; }
    void openApp(const AppBundle& app, bool activate) override {
        // The ending tells whether the app was to be activated: "open Editor front" or "open
        // Editor behind".
        calls.push_back("open " + app.name + (activate ? " front" : " behind"));
    }
    std::string runScript(const std::string&, bool javascript) override {
        calls.push_back(javascript ? "script js" : "script");
        return scriptOutput;
    }
    std::string runShortcut(const std::string& name, const std::optional<std::string>&) override {
        calls.push_back("shortcut " + name);
        return shortcutOutput;
    }
    // The name is noted, but the result is `behind` whatever was asked, so tests set that field
    // first.
    std::optional<ComputerTargetApp> openBehind(const std::string& name,
                                                const std::vector<std::string>&) override {
        calls.push_back("openBehind " + name);
        return behind;
    }
    std::optional<std::string> refusal(const ComputerTargetApp&, const std::vector<std::string>&) override {
        return refusalText;
    }
    // One flag answers for all process ids.
    bool running(std::int32_t) override { return alive; }
    std::optional<std::string> excluded(std::int32_t, const std::optional<std::string>&) override {
        return std::nullopt;
    }
    WindowRead read(const std::string&, const ComputerTargetApp&, int maxNodes, bool marks) override {
        // The node limit is noted as it reaches the readers, after the tool has applied its own
        // limits, as in "read 250 marks".
        calls.push_back("read " + std::to_string(maxNodes) + (marks ? " marks" : ""));
        return {"[1] AXButton \u201cSave\u201d", shot};
    }
    ReaderElementRef element(const std::string&, std::int64_t index) override {
        auto found = numbered.find(index);
        // An unknown number throws, unlike `find`, which gives a null reference when there is
        // nothing.
        if (found == numbered.end())
            throw DeviceDataError("There's no element #" + std::to_string(index) + " in the latest read.");
        return found->second;
    }
    std::optional<ScreenPoint> point(const std::string&, double x, double y) override {
        // The window counts as 800 by 600 with its corner at 100,50 on the screen. So 0,0 becomes
        // 100,50, while x = 800 or y = 600 already lies outside and gives no point.
        if (x < 0 || y < 0 || x >= 800 || y >= 600)
            return std::nullopt;
        return ScreenPoint{x + 100, y + 50};
    }
    // Nothing is ever found under a point of a background window, so callers have to go on without
    // an element.
    ReaderElementRef elementAt(std::int32_t, ScreenPoint) override { return nullptr; }
    std::optional<ComputerTargetInfo> focus(const ComputerTargetApp&) override { return backgroundFocus; }
    std::vector<std::string> fieldNames(const ReaderElementRef& element) override {
        return static_cast<const Element&>(*element).names;
    }
    bool press(const ReaderElementRef& element, const std::string& action) override {
        // Noted before the outcome is known: a press that returns false is in `calls` too.
        calls.push_back("press " + action);
        return static_cast<const Element&>(*element).pressable;
    }
    void setValue(const ReaderElementRef&, const std::string& text) override {
        calls.push_back("set " + text);
    }
    void postKey(const ComputerKeys::Combo& combo, std::int32_t pid) override {
        calls.push_back("postKey " + std::to_string(combo.keyCode) + " to " + std::to_string(pid));
    }
    void postType(const std::string& text, std::int32_t pid, const std::function<bool()>&) override {
        calls.push_back("postType " + text + " to " + std::to_string(pid));
    }
    void postClick(std::int32_t pid, ScreenPoint at, bool right, int clickState, bool down) override {
        // Builds entries such as "postClick left 1 down at 120,110 to 31". Coordinates are cut to
        // whole numbers, so 120.7 reads as 120.
        calls.push_back(std::string("postClick ") + (right ? "right " : "left ") +
                        std::to_string(clickState) + (down ? " down" : " up") + " at " +
                        std::to_string(static_cast<int>(at.x)) + "," +
                        std::to_string(static_cast<int>(at.y)) + " to " + std::to_string(pid));
    }
};

/// The engine on fakes, the tools over it, and helpers to call them on the virtual clock.
struct ToolsTest : ::testing::Test {
    // Declared first and so destroyed last, after the tools and the engine whose work it runs.
    rt::test::World world;
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::shared_ptr<platform::FakeDesktopFacts> facts = std::make_shared<platform::FakeDesktopFacts>();
    std::shared_ptr<platform::input::FakeDesktopPresence> presence =
        std::make_shared<platform::input::FakeDesktopPresence>();
    std::shared_ptr<platform::input::FakeRawInputWatch> stopSwitch =
        std::make_shared<platform::input::FakeRawInputWatch>();
    std::shared_ptr<platform::input::FakeSyntheticInput> poster =
        std::make_shared<platform::input::FakeSyntheticInput>();
    std::shared_ptr<platform::screen::FakeDisplays> displays =
        std::make_shared<platform::screen::FakeDisplays>();
    std::shared_ptr<platform::FakeWorkspace> workspace = std::make_shared<platform::FakeWorkspace>();
    std::shared_ptr<FakeReaders> readers = std::make_shared<FakeReaders>();
    std::shared_ptr<ComputerEngine> engine;
    std::unique_ptr<ComputerTools> tools;
    // What the session hooks reported, for example "paused T on", in the order it came.
    std::vector<std::string> hookCalls;

    // Given to the tools as their own process id. A test that puts it into `owner` makes the
    // window at a point tandro's own.
    static constexpr std::int32_t kOwnPid = 777;

    void SetUp() override {
        facts->x11 = true;
        facts->atspi = true;
        ComputerEngine::Platform p;
        p.defaults = store;
        p.facts = facts;
        p.displays = displays;
        p.presence = presence;
        p.poster = poster;
        p.stopSwitch = stopSwitch;
        p.accessibility = std::make_shared<platform::FakeAccessibleDesktop>(); // the health check passes
        // The engine shares these fakes with the fixture, so changes a test makes later reach it
        // as well.
        engine = std::make_shared<ComputerEngine>(p);
        engine->settings->setEnabled(true);
        // Needs the finished engine, and takes the readers and this process id alongside it.
        tools = std::make_unique<ComputerTools>(
            ComputerTools::Parts{engine, displays, workspace, readers, kOwnPid});
        ComputerSessionHooks hooks;
        hooks.onProgress = [this](const std::string& task, const ComputerProgress& p) {
            hookCalls.push_back("progress " + task + " " + p.words());
        };
        hooks.onPaused = [this](const std::string& task, const std::optional<std::string>& why) {
            // Keeps whether a reason was given, not its text: a reason means paused, none means
            // the pause is over.
            hookCalls.push_back("paused " + task + (why ? " on" : " off"));
        };
        hooks.stopKey = [](bool) { return true; };
        engine->session->setHooks(hooks);
    }

    // Runs the tool's task to its end on the virtual clock. A `DeviceDataError` from the tool
    // comes out of here as an exception.
    std::string call(const std::string& name, JSONObject args) {
        return world.run(tools->run(name, std::move(args)));
    }
    /// The thrown message, or "answered: " and the answer.
    std::string refusal(const std::string& name, JSONObject args) {
        // The prefix keeps an unexpected success from passing as a refusal, and shows its answer
        // when the comparison fails. Other kinds of exception are let through.
        try {
            return "answered: " + call(name, std::move(args));
        } catch (const DeviceDataError& e) {
            return e.message;
        }
    }
    JSONValue callJSON(const std::string& name, JSONObject args) {
        return JSONValue::parse(call(name, std::move(args)));
    }

    void begin(const std::string& task = "T", JSONObject extra = {}) {
        // The answer is dropped, but a refused begin throws, so a test does not go on without its
        // session. `extra` adds keys such as the mode, or replaces the two set here.
        JSONObject args{{"taskId", task}, {"op", "begin"}};
        for (auto& [k, v] : extra)
            args[k] = v;
        call("computer_session", args);
    }

    /// One step through the action tool; the whole answer.
    JSONValue act(const std::string& name, JSONObject input = {}, JSONObject extra = {}) {
        // `input` belongs to the step, whereas `extra` goes beside "actions" at the top level of
        // the call.
        JSONObject step{{"id", "s1"}, {"name", name}, {"input", input}};
        JSONObject args{{"taskId", "T"}, {"actions", JSONArray{step}}};
        for (auto& [k, v] : extra)
            args[k] = v;
        return callJSON("computer_action", args);
    }
    /// The first result of one step.
    JSONObject step(const std::string& name, JSONObject input = {}, JSONObject extra = {}) {
        auto answer = act(name, std::move(input), std::move(extra));
        // Refers into `answer`, which must therefore stay a named local until the result has been
        // copied out.
        const auto& results = *answer.ifObject()->at("results").ifArray();
        EXPECT_EQ(results.size(), 1u);
        // A failed EXPECT does not stop the function, so the empty list is handled here rather
        // than calling `front` on it.
        return results.empty() ? JSONObject{} : *results.front().ifObject();
    }

    // The underscore keeps it apart from the member `facts`. The app's name is fixed to "Editor";
    // fields not set here keep their defaults.
    static ComputerTargetInfo facts_(std::string bundleId, std::string role, std::string title) {
        ComputerTargetInfo info;
        info.bundleId = std::move(bundleId);
        info.app = "Editor";
        info.role = std::move(role);
        info.title = std::move(title);
        return info;
    }
};

inline std::string textOf(const JSONObject& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->second.ifString())
        return "<none>";
    return *found->second.ifString();
}

// Empty for a missing key or another type, so a missing tier cannot be taken for tier 0.
inline std::optional<double> numberOf(const JSONObject& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->second.ifNumber())
        return std::nullopt;
    return *found->second.ifNumber();
}

} // namespace tandro::device::test
