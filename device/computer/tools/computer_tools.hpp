#pragma once

#include "base/async/task.hpp"
#include "core/json_value.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_engine.hpp"
#include "device/computer/computer_gate.hpp"
#include "device/computer/tools/tool_readers.hpp"
#include "device/computer/tools/tool_records.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tandro::platform {
class Workspace;
}
namespace tandro::platform::screen {
class Displays;
}

namespace tandro::device {

namespace ComputerGate {
/// Whether the target the owner approved is the one the step now lands on: app, role, help and name.
bool matchesApproval(const ComputerTargetInfo& expect, const std::optional<ComputerTargetInfo>& current);
} // namespace ComputerGate

/// The one door into computer use: a tool name and JSON arguments in, one text out. Whole calls that
/// cannot run are thrown as DeviceDataError; the outcome of one step is a status inside the answer.
///
/// Made once by the composition root over the engine; every tool runs on the engine's input queue, where
/// the readers' and the performers' blocking calls belong, and hops to the main queue only for the host's
/// hooks.
class ComputerTools {
public:
    using SessionInfo = tools::SessionInfo;
    using ActionResult = tools::ActionResult;
    using ActionOutput = tools::ActionOutput;
    using StructuredOutput = tools::StructuredOutput;

    struct Parts {
        std::shared_ptr<ComputerEngine> engine;
        std::shared_ptr<platform::screen::Displays> displays;
        std::shared_ptr<platform::Workspace> workspace;
        std::shared_ptr<ComputerReaders> readers;
        /// This process, to tell its own windows.
        std::int32_t ownPid = 0;
    };

    explicit ComputerTools(Parts parts);

    rt::Task<std::string> run(std::string name, JSONObject args);

    ComputerSession& session() { return *parts_.engine->session; }
    template <class F> auto withLines(F&& body) { return parts_.engine->lines.with(std::forward<F>(body)); }

    // Approvals, consent stops and verdicts.
    struct Approval {
        std::string id;
        ComputerTargetInfo expect;
        bool operator==(const Approval&) const = default;
    };
    struct Proceed {
        bool approved = false;
        bool operator==(const Proceed&) const = default;
    };
    struct Held {
        std::string reason;
        bool operator==(const Held&) const = default;
    };
    struct Refused {
        std::string reason;
        bool operator==(const Refused&) const = default;
    };
    using Verdict = std::variant<Proceed, Held, Refused>;
    struct ConsentStop {
        std::string status;
        std::string reason;
        ConsentApp app;
        bool operator==(const ConsentStop&) const = default;
    };

    /// None when absent or malformed: "id" a non-empty string, "expect" an object whose known keys have
    /// their kinds.
    static std::optional<Approval> parseApproval(const JSONValue* value);
    /// Exactly two numbers inside the picture, as a screen point.
    static std::optional<ScreenPoint> point(const JSONValue* value, const ComputerGeometry& geometry);
    static ComputerTargetInfo terminalTarget(const std::optional<ComputerTargetInfo>& focus,
                                             const std::optional<std::string>& front,
                                             const std::vector<std::optional<std::string>>& commands);
    struct Focus {
        std::optional<ComputerTargetInfo> focus;
        std::optional<std::string> front;
        /// What to tell when the front app's focus could not be read: it did not answer in time.
        std::optional<std::string> unanswered;
    };
    Focus focusFacts();
    /// A reason when typing must not go on because secure input stays on; waits up to 8 s.
    rt::Task<std::optional<std::string>> securePause(std::string taskId, std::function<bool()> isOn);
    rt::Task<std::optional<std::string>> securePause(std::string taskId);
    /// The secure-input pause, except on a known password field, where the gate decides.
    rt::Task<std::optional<std::string>> pauseUnlessSecure(std::optional<ComputerTargetInfo> focus,
                                                           std::string taskId);
    std::optional<ConsentApp> consentApp(const std::optional<std::string>& bundleId,
                                         const std::optional<std::string>& name);
    Verdict verdict(const GateDecision& decision, const std::optional<ComputerTargetInfo>& target,
                    const std::optional<Approval>& approval);
    std::optional<ConsentStop> consentStop(const std::optional<ConsentRule>& rule,
                                           const std::optional<ConsentApp>& app, int tier,
                                           const std::string& taskId);

    /// One step of the action tool; never throws.
    rt::Task<ActionResult> perform(std::string name, JSONObject input, ComputerGeometry geo,
                                   std::vector<std::string> offLimits, std::optional<Approval> approval,
                                   std::optional<ConsentRule> consent, std::string taskId);

    // The tools.
    rt::Task<std::string> sessionCall(JSONObject args);
    rt::Task<std::string> screenshot(JSONObject args);
    rt::Task<std::string> axTree(JSONObject args);
    rt::Task<std::string> actions(JSONObject args);
    rt::Task<std::string> structured(JSONObject args);
    rt::Task<std::string> background(JSONObject args);

private:
    struct StepContext;
    rt::Task<std::string> route(std::string name, JSONObject args);
    rt::Task<ActionResult> performTyping(const StepContext& step, JSONObject input);
    rt::Task<ActionResult> performKey(const StepContext& step, JSONObject input, bool hold);
    /// `middle`: the click pastes the primary selection.
    ActionResult clickGate(const StepContext& step, ScreenPoint at, const std::function<void()>& act,
                           bool middle = false);
    std::optional<ActionResult> blockedAt(ScreenPoint at, const std::vector<std::string>& offLimits);
    ScreenPoint pointerNow();
    std::optional<std::string> frontAppName();
    ComputerGeometry geometryNow();
    OwnerPresence presenceNow();
    std::function<OwnerPresence()> presenceReader();
    void pause(int milliseconds);
    std::string taskOf(const JSONObject& args) const;

    Parts parts_;
};

} // namespace tandro::device
