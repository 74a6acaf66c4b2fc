#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "base/async/spawn.hpp"
#include "base/observe/observation.hpp"
#include "ui/core/context.hpp"
#include "ui/core/environment.hpp"
#include "ui/core/list_cache.hpp"
#include "ui/core/node_data.hpp"

namespace tandro::ui {

class Tree;
class Instance;
struct Layer;

// A build that the tree can run again on its own: a view's body, a presentation's content, a timeline tick.
// Marked dirty when state it owns or a model property it read changes.
struct Scope {
    Instance* owner = nullptr;
    Tree* tree = nullptr;
    bool dirty = false;
    bool alive = true;
    std::unique_ptr<rt::Tracker> tracker; // what the last build read, while it is watched
};

// Where a child instance hangs under its parent.
enum class Place : std::uint8_t { slot, child, attachment, page };

// A node as it is mounted: the description of the latest build plus what lives with this identity (view
// state, the values onChange compares, presentations, running tasks).
class Instance {
public:
    Instance(Tree& tree, Instance* parent, Layer* layer);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    [[nodiscard]] const Node& node() const { return node_; }
    [[nodiscard]] const NodeData& data() const { return node_.data(); }
    [[nodiscard]] Kind kind() const { return node_.kind(); }
    [[nodiscard]] Instance* parent() const { return parent_; }
    [[nodiscard]] Layer* layer() const { return layer_; }
    [[nodiscard]] Tree& tree() const { return tree_; }
    [[nodiscard]] int depth() const { return depth_; }
    // Unique within the tree for the instance's whole life.
    [[nodiscard]] std::uint64_t serial() const { return serial_; }
    // The environment in force for this node, its own modifiers included.
    [[nodiscard]] const Environment& env() const { return *env_; }
    [[nodiscard]] const std::shared_ptr<Scope>& scope() const { return scope_; }

    struct Child {
        Place place;
        Slot slot; // for Place::slot
        Instance* instance;
    };
    // Children in reading order: slots, children, attachments (backgrounds, overlays, toolbar items), pages.
    [[nodiscard]] std::vector<Child> childrenInOrder() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Instance>>& children() const { return children_; }
    [[nodiscard]] Instance* slot(Slot s) const;

    // The frame a `Placed` parent gave this child.
    [[nodiscard]] const std::optional<Rect>& placedFrame() const;
    // The size offered to a `Placed` node.
    [[nodiscard]] Size offeredSize() const;
    void setOfferedSize(Size s);
    // The child a `FirstFitting` node shows.
    [[nodiscard]] size_t fittingChoice() const { return fittingChoice_; }
    void setFittingChoice(size_t i);
    // Pages pushed on a navigation stack. A page pushed for a view's navigation destination belongs to that
    // view: going back from it calls `back`, and the view takes it off again when it no longer presents it.
    void push(std::function<Node()> destination);
    void push(const Instance& owner, std::function<Node()> destination, std::function<void()> back);
    [[nodiscard]] bool hasPageOf(const Instance& owner) const;
    // Takes off the owner's page and those above it, without calling `back`.
    void popPageOf(const Instance& owner);
    bool pop();
    [[nodiscard]] size_t pageCount() const { return pages_.size(); }
    // Scrolled out of its container's visible area.
    [[nodiscard]] bool offscreen() const { return offscreen_; }
    // A lazy stack in a scroll view builds only its first rows (see `Tree::showMoreRows`): whether it has
    // rows it has not built yet, and how many it builds.
    [[nodiscard]] bool rowsToCome() const { return rowsToCome_; }
    [[nodiscard]] size_t rowLimit() const { return rowLimit_; }
    // The time a timeline's content was last built for.
    [[nodiscard]] WallTime tickTime() const { return tick_; }
    // Changes when this instance or one under it (its slots, children, attachments and pages) is rebuilt
    // with something new, or a child comes or goes: a renderer that saw the same stamp last time has
    // nothing to bring up to date here.
    [[nodiscard]] std::uint64_t changeStamp() const;

private:
    friend class Tree;
    friend class Context;

    Tree& tree_;
    Instance* parent_;
    Layer* layer_;
    int depth_ = 0;
    // What every reconcile reads sits together at the front (a long list touches many instances once
    // each).
    bool mounted_ = false;
    bool offscreen_ = false;
    bool rowsToCome_ = false;
    bool ownsPage_ = false; // has pushed a page for its navigation destination
    std::uint64_t serial_ = 0;
    size_t rowLimit_ = 0; // 0 until a lazy stack's first build
    std::uint64_t changed_ = 0;
    Node node_;
    std::shared_ptr<const Environment> inherited_;
    std::shared_ptr<const Environment> env_;
    std::shared_ptr<Scope> scope_;
    // The environment after each inheriting modifier, outermost first, kept to be shared again when a
    // rebuild brings the same inherited environment and the same modifiers.
    std::vector<std::shared_ptr<const Environment>> envSteps_;
    std::vector<std::unique_ptr<Instance>> slots_;
    std::vector<std::unique_ptr<Instance>> children_;
    std::vector<std::unique_ptr<Instance>> attached_;
    std::vector<std::unique_ptr<Instance>> pages_;
    std::vector<AnyValue> changeValues_;
    struct RunningTask {
        AnyValue key;
        rt::ScopedTask task;
    };
    std::vector<RunningTask> tasks_; // by task modifier, with the key each was started for
    std::function<Node()> builder_;  // presentation content and pages

    detail::ListCaches lists_; // the rows the lists of its build kept
    // What few instances have (view state, a place given by a `Placed` parent, an offered size), made on its
    // first write: most instances of a long list are texts and stacks, and every byte of theirs is walked.
    struct Extra {
        std::map<std::string, std::shared_ptr<detail::StateBoxBase>, std::less<>> state;
        std::map<std::string, std::type_index, std::less<>> stateTypes;
        std::optional<Rect> placedFrame;
        std::optional<Size> offered;
    };
    std::unique_ptr<Extra> extra_;
    Extra& extra();
    struct PushedPage {
        std::function<Node()> build;
        const Instance* owner = nullptr; // compared only, never followed: the owner may be gone
        std::uint64_t ownerSerial = 0;
        std::function<void()> back;
    };
    std::vector<PushedPage> pageBuilders_;
    std::optional<rt::TimerId> timer_; // a timeline's next tick
    Instant tickStart_{};
    std::int64_t ticks_ = 0;
    size_t fittingChoice_ = 0;
    WallTime tick_{};
};

// The navigation title a view shows: the outermost one set on it or on what it shows (its children and slots,
// and of a navigation stack only the page on top), none when nothing sets one.
[[nodiscard]] std::optional<std::string> navigationTitle(const Instance& inst);
// What a sheet holds, to title its window by: its navigation title, else its first heading (a sheet that
// puts its title in its content).
[[nodiscard]] std::optional<std::string> sheetTitle(const Instance& inst);

} // namespace tandro::ui
