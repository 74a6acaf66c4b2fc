#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "ui/runtime/instance.hpp"

namespace tandro::ui {

// A presentation over the tree: a sheet or popover with its own content, or a dialog, alert or picker.
struct Layer {
    mod::PresentationKind kind = mod::PresentationKind::sheet;
    Instance* owner = nullptr;
    size_t ordinal = 0; // which presentation of the owner
    mod::Present record;
    std::unique_ptr<Instance> root; // content of sheets and popovers
    std::uint64_t serial = 0;

    // A modal layer takes all input from the layers below it.
    [[nodiscard]] bool modal() const { return kind != mod::PresentationKind::popover; }
    // Whether the content asks that the person may not close it themselves.
    [[nodiscard]] bool interactiveDismissDisabled() const;
};

// A mounted view tree with its presentations. Rebuilds are queued when state or observed properties change
// and run together in `flush()`, once per turn of the event loop.
class Tree {
public:
    explicit Tree(Environment env = {});
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    void mount(Node root);
    void unmount();
    [[nodiscard]] Instance* root() const { return root_.get(); }

    [[nodiscard]] const Environment& environment() const { return *env_; }
    // Changes the environment at the root and rebuilds everything.
    void changeEnvironment(const std::function<void(Environment&)>& change);

    // Runs queued rebuilds and the actions they queue (appear, disappear, change handlers) until none is
    // left. Returns whether anything ran.
    bool flush();
    [[nodiscard]] bool pending() const { return !dirty_.empty() || !deferred_.empty(); }
    // Called once when work is queued after the last flush. Unless replaced, it posts a flush to the main
    // queue, so rebuilds run together once per turn of the event loop.
    void onFlushNeeded(std::function<void()> request) { requestFlush_ = std::move(request); }

    [[nodiscard]] const std::vector<std::unique_ptr<Layer>>& layers() const { return layers_; }
    [[nodiscard]] Layer* topLayer() const { return layers_.empty() ? nullptr : layers_.back().get(); }
    // The person closes a presentation (Escape, a click outside, a picker's cancel). A sheet whose content
    // disables interactive dismissal stays; returns whether the presentation agreed to close.
    bool dismissInteractively(Layer& layer);

    void markDirty(const std::shared_ptr<Scope>& scope);
    void defer(std::function<void()> action);
    // A row of a scrolling container leaves the visible area: it disappears (its tasks are cancelled) but
    // keeps its state; coming back it appears again and its tasks start afresh.
    void scrollOut(Instance& row);
    void scrollIn(Instance& row);
    // A lazy stack in a scroll view builds the rows that fit on a screen and a screenful more, counting the
    // rows of a `ForEach` one by one, and leaves out what comes after them. `showMoreRows` builds another
    // screenful (the renderer asks as the last built ones come into view); `showAllRows` builds every row of
    // the lazy stacks at or under `inst` (the whole tree and its presentations without one) and returns
    // whether there were any to build.
    void showMoreRows(Instance& stack);
    bool showAllRows(Instance* inst = nullptr);
    // Rows of a lazy stack taken to fill the default offered size's height.
    [[nodiscard]] size_t rowsPerScreen() const;
    // Rebuilds one instance at once with its current description.
    void rebuild(Instance& instance);
    // The size offered to `Placed` nodes that were not given one (the window's size, in tests the host's).
    void setDefaultOfferedSize(Size s) { defaultOffered_ = s; }
    [[nodiscard]] Size defaultOfferedSize() const { return defaultOffered_; }
    // Whether an instance is still mounted in this tree (handles kept by tests may outlive a rebuild).
    [[nodiscard]] bool contains(const Instance* instance) const { return live_.contains(instance); }
    // How many builds (view bodies, presentation contents, timeline ticks, layouts) ran since the tree was
    // made: what a change costs, for tests and benchmarks.
    [[nodiscard]] std::uint64_t evaluations() const { return evaluations_; }

private:
    friend class Instance;

    // What the modifiers of a node put beside its content: attached nodes with the environment each sees,
    // and presentations.
    struct Outside {
        std::vector<Node> nodes;
        std::vector<std::shared_ptr<const Environment>> envs;
        std::vector<std::pair<const mod::Present*, std::shared_ptr<const Environment>>> presents;
    };
    // The children a build gives a node: its own (`children`) or made by the build (`own`).
    struct Built {
        const std::vector<Node>* children = nullptr;
        std::vector<Node> own;
        std::vector<Rect> frames; // of a `Placed` node's children
    };

    void reconcile(Instance& inst, const Node& node, const std::shared_ptr<const Environment>& inherited);
    // Whether reconciling `node` would change nothing.
    [[nodiscard]] bool unchanged(const Instance& inst, const Node& node,
                                 const std::shared_ptr<const Environment>& inherited) const;
    // Sets the instance's environments from its inherited one and its node's modifiers.
    Outside applyModifiers(Instance& inst, const std::shared_ptr<const Environment>& inherited,
                           bool reuseEnv);
    Built build(Instance& inst, bool first);
    // Slots, children (when built), attachments and pages.
    void reconcileParts(Instance& inst, const std::optional<Built>& built, const Outside& outside);
    // `envs` holds one environment per node, or one for all.
    // The rows a lazy stack builds now.
    void showRows(Instance& stack);
    void reconcileList(Instance& parent, std::vector<std::unique_ptr<Instance>>& old,
                       const std::vector<Node>& nodes,
                       std::span<const std::shared_ptr<const Environment>> envs);
    std::unique_ptr<Instance> create(Instance* parent, Layer* layer);
    void unmount(Instance& inst);
    Node evaluate(Instance& inst, const std::function<Node()>& build);
    void
    present(Instance& inst,
            const std::vector<std::pair<const mod::Present*, std::shared_ptr<const Environment>>>& records);
    void removeLayer(Layer* layer);
    // Pushes or takes off the page of the node's navigation destination on the enclosing stack.
    void navigate(Instance& inst);
    void lifecycle(Instance& inst, bool first);
    void scheduleTick(Instance& inst);
    void startTasks(Instance& inst);
    void needFlush();
    // Stamps the instance and those above it as changed.
    void touch(Instance& inst);

    std::shared_ptr<const Environment> env_;
    std::unique_ptr<Instance> root_;
    std::vector<std::unique_ptr<Layer>> layers_;
    std::vector<std::shared_ptr<Scope>> dirty_;
    std::vector<std::function<void()>> deferred_;
    std::function<void()> requestFlush_;
    bool flushRequested_ = false;
    std::uint64_t layerSerial_ = 0;
    Size defaultOffered_{800, 600};
    std::unordered_set<const Instance*> live_;
    std::uint64_t instanceSerial_ = 0;
    std::uint64_t evaluations_ = 0;
    // The stamp changes get; it moves on once a stamp has been read, so that a change after a reading is
    // told apart from what was read.
    std::uint64_t stamp_ = 1;
    mutable bool stampRead_ = false;
    // Lets a queued flush find out whether the tree still exists.
    std::shared_ptr<Tree*> self_ = std::make_shared<Tree*>(this);
};

} // namespace tandro::ui
