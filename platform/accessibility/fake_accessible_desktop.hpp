/*
 * Answers accessibility queries from a tree of elements held in memory, so that a reader can be
 * run without a real desktop. A test registers applications by process id, hangs windows and
 * controls below them, and sets fields that the overrides then hand back. Queries enter through
 * the desktop, which finds the application by its id, and go on from element to element. Many
 * reads have three outcomes: an empty optional for "could not read", an engaged but null or empty
 * value for "nothing there", and a real value. Desktop and elements each have their own
 * `unanswering` flag, and neither sets the other. Nothing is locked, so a test must not change the
 * tree while another thread reads it.
 */
#pragma once

#include "platform/accessibility/accessible_desktop.hpp"

#include <algorithm>
#include <map>

namespace tandro::platform {

/// An element made up in memory, for tests and benchmarks of the readers. Its fields are what it answers;
/// the counters and `performed` say what was asked of it.
struct FakeElement final : AccessibleElement, std::enable_shared_from_this<FakeElement> {
    std::string role_ = "AXGroup";
    std::optional<std::string> subrole_{};
    std::optional<std::string> name_{};
    std::optional<std::string> description_{};
    std::optional<std::string> identifier_{};
    std::optional<std::string> placeholder_{};
    std::optional<std::string> help_{};
    std::optional<std::string> value_{};
    std::optional<std::string> selected_{};
    std::optional<std::string> document_{};
    // Without a frame the element and everything below it are missed by hit tests.
    std::optional<ScreenRect> frame_{};
    std::optional<bool> enabled_{};
    bool focused_ = false;
    bool active_ = false;
    bool exists_ = true;
    bool settable_ = false;
    // Lets an element claim to be settable and still refuse the write: with `settable_` true and
    // this false, `valueSettable` says true but `setValue` returns false.
    bool acceptsValue = true;
    /// Its program stopped answering: the reads that tell "could not read" answer none.
    bool unanswering = false;
    std::int32_t pid_ = 0;
    std::vector<std::string> actions_{};
    std::vector<std::shared_ptr<FakeElement>> children_{};
    // Weak, because the parent already owns its children; a strong pointer back would form a cycle
    // and the tree would never be freed.
    std::weak_ptr<FakeElement> parent_{};
    std::vector<std::string> performed{};
    // Counts every call of `value`, including those that answer none for a secure field.
    int valueReads = 0;

    FakeElement() = default;
    FakeElement(std::string role, std::optional<std::string> name, std::optional<ScreenRect> frame = {})
        : role_(std::move(role)), name_(std::move(name)), frame_(frame) {}

    // Elements need a shared owner: `readElementAt` calls `shared_from_this`, which throws on an
    // element that has none, and `add` would leave its child without a parent.
    static std::shared_ptr<FakeElement> make(std::string role, std::optional<std::string> name = {},
                                             std::optional<ScreenRect> frame = {}) {
        return std::make_shared<FakeElement>(std::move(role), std::move(name), frame);
    }
    /// Adds a child (of the same process) and returns it.
    std::shared_ptr<FakeElement> add(std::shared_ptr<FakeElement> child) {
        child->parent_ = weak_from_this();
        // Copied once and not passed further down, so trees are built from the top. If a button is
        // added to a window with pid 0 and the window then to an application with pid 42, the
        // window gets 42 but the button keeps 0.
        child->pid_ = pid_;
        children_.push_back(child);
        return child;
    }

    std::string role() override { return role_; }
    std::optional<std::string> name() override { return name_; }
    std::optional<std::string> description() override { return description_; }
    std::optional<std::string> identifier() override { return identifier_; }
    std::optional<std::string> placeholder() override { return placeholder_; }
    std::optional<std::string> help() override { return help_; }
    std::optional<std::string> value() override {
        ++valueReads;
        // A secure field, by role or by subrole, hides its text even when `value_` is set.
        return role_ == "AXSecureTextField" || subrole_ == "AXSecureTextField" ? std::nullopt : value_;
    }
    bool focused() override { return focused_; }
    bool active() override { return active_; }
    std::optional<bool> enabled() override { return enabled_; }
    std::optional<std::string> documentUrl() override { return document_; }
    std::optional<ScreenRect> extents() override { return frame_; }
    std::vector<std::shared_ptr<AccessibleElement>> children(std::size_t limit) override {
        // Keeps the end iterator within the list: limit 2 of 5 children gives the first two, limit
        // 10 gives all five.
        const std::size_t n = std::min(limit, children_.size());
        return {children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(n)};
    }
    std::optional<std::vector<std::shared_ptr<AccessibleElement>>> readChildren(std::size_t limit) override {
        if (unanswering) {
            return std::nullopt;
        }
        return children(limit);
    }
    std::optional<std::string> readRole() override {
        if (unanswering) {
            return std::nullopt;
        }
        return role_;
    }
    // None means the read failed; an engaged null means a root, or a parent that has since been
    // destroyed.
    std::optional<std::shared_ptr<AccessibleElement>> readParent() override {
        if (unanswering) {
            return std::nullopt;
        }
        return parent();
    }
    std::optional<bool> state(ElementState which) override {
        if (unanswering) {
            return std::nullopt;
        }
        // Any state other than `focused` is answered with `active_`.
        return which == ElementState::focused ? focused_ : active_;
    }
    std::optional<std::shared_ptr<AccessibleElement>> readElementAt(ScreenPoint p) override {
        // Tested before `unanswering`, so a stalled element fails only for points inside its
        // frame; elsewhere it is a plain miss and the search can go on to its siblings.
        if (!frame_ || !frame_->contains(p)) {
            return std::shared_ptr<AccessibleElement>{};
        }
        if (unanswering) {
            return std::nullopt;
        }
        // Goes from last to first, so where children overlap the one added last wins.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            auto hit = (*it)->readElementAt(p);
            // Stops on a failed read as well as on a hit; only an engaged null moves on. If A and
            // B both cover the point and B, added later, is stalled, the answer is none and A is
            // not asked.
            if (!hit || *hit) {
                return hit;
            }
        }
        return shared_from_this();
    }
    std::optional<std::string> subrole() override { return subrole_; }
    std::int32_t pid() override { return pid_; }
    std::shared_ptr<AccessibleElement> parent() override { return parent_.lock(); }
    bool exists() override { return exists_; }
    std::optional<std::string> selectedText() override { return selected_; }
    std::shared_ptr<AccessibleElement> elementAt(ScreenPoint p) override {
        // Folds "could not read" and "nothing there" into the same null; `readElementAt` keeps
        // them apart.
        return readElementAt(p).value_or(nullptr);
    }
    std::vector<std::string> actions() override { return actions_; }
    bool perform(std::string_view action) override {
        // An action that is not listed is refused and leaves no trace in `performed`; a listed one
        // is recorded at each call, repeats included.
        if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) {
            return false;
        }
        performed.emplace_back(action);
        return true;
    }
    std::optional<bool> act(std::string_view action) override {
        // Checked first, so a stalled element records nothing; false is left to mean that the
        // action is not offered.
        if (unanswering) {
            return std::nullopt;
        }
        return perform(action);
    }
    bool valueSettable() override { return settable_; }
    bool setValue(std::string_view text) override {
        if (!settable_ || !acceptsValue) {
            return false;
        }
        value_ = std::string(text);
        return true;
    }
    bool setFocused() override {
        // Clears the flag on no other element, so several can be focused at once.
        focused_ = true;
        return true;
    }
};

/// A bus set up by the test: its applications by process id (each an application element whose children
/// are the windows), the answers of the probes and the two switches.
class FakeAccessibleDesktop final : public AccessibleDesktop {
public:
    // Read by `available` alone; windows and applications are still listed when it is false.
    bool answers = true;
    /// The bus stopped answering: every read of it is "could not read".
    bool unanswering = false;
    /// What `pauseLeft` tells.
    rt::Duration pause = rt::Duration::zero();
    // Kept in the order added. A process id entered twice is listed twice by `applications`, while
    // lookups find the first entry.
    std::vector<std::pair<std::int32_t, std::shared_ptr<FakeElement>>> apps;
    std::map<std::int32_t, AccessibleProbe> probes;
    std::map<AccessibleSwitch, bool> switches;
    std::vector<std::int32_t> probed;
    std::vector<std::pair<AccessibleSwitch, bool>> switchWrites;

    /// Adds an application element for the process and returns it.
    std::shared_ptr<FakeElement> addApp(std::int32_t pid, std::string name) {
        auto app = FakeElement::make("AXApplication", std::move(name));
        // Set before any window is added, since `add` copies the id at that moment.
        app->pid_ = pid;
        apps.emplace_back(pid, app);
        return app;
    }

    std::optional<bool> available() override {
        if (unanswering) {
            return std::nullopt;
        }
        return answers;
    }
    std::optional<std::vector<std::shared_ptr<AccessibleElement>>> windows(std::int32_t pid) override {
        if (unanswering) {
            return std::nullopt;
        }
        auto app = find(pid);
        // Gives at most the first 64 children. An unknown process has an empty list, not none, and
        // the application's own `unanswering` is not consulted here.
        return app ? app->children(64) : std::vector<std::shared_ptr<AccessibleElement>>{};
    }
    std::optional<std::vector<std::int32_t>> applications() override {
        if (unanswering) {
            return std::nullopt;
        }
        std::vector<std::int32_t> out;
        for (const auto& [pid, app] : apps) {
            out.push_back(pid);
        }
        return out;
    }
    std::optional<std::shared_ptr<AccessibleElement>> application(std::int32_t pid) override {
        if (unanswering) {
            return std::nullopt;
        }
        // An unknown process gives an engaged null, distinct from the none above.
        return find(pid);
    }
    AccessibleProbe probe(std::int32_t pid) override {
        // Recorded before any answer is chosen, so probes that go unanswered are counted too.
        probed.push_back(pid);
        if (unanswering) {
            return AccessibleProbe::unanswered;
        }
        // A scripted answer outranks the list of applications: with `probes[7]` set to
        // `notRegistered`, process 7 is reported so even if it was added with `addApp`. Without an
        // entry, the answer follows from whether the process is in `apps`.
        if (auto it = probes.find(pid); it != probes.end()) {
            return it->second;
        }
        return find(pid) ? AccessibleProbe::answered : AccessibleProbe::notRegistered;
    }
    std::optional<bool> switchOn(AccessibleSwitch which) override {
        if (auto it = switches.find(which); it != switches.end()) {
            return it->second;
        }
        // None stands for a switch that has no entry, as opposed to one that is off.
        return std::nullopt;
    }
    rt::Duration pauseLeft() override { return pause; }
    void setSwitch(AccessibleSwitch which, bool on) override {
        // The log keeps every write in order, even one that changes nothing, while the map keeps
        // the last value. A starting state put straight into `switches` therefore doesn't show up
        // as a write.
        switchWrites.emplace_back(which, on);
        switches[which] = on;
    }

private:
    // Returns the first match, or null, which callers turn into their own "not there" answer.
    std::shared_ptr<FakeElement> find(std::int32_t pid) {
        for (const auto& [p, app] : apps) {
            if (p == pid) {
                return app;
            }
        }
        return nullptr;
    }
};

} // namespace tandro::platform
