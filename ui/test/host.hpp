#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/async/test_world.hpp"
#include "ui/runtime/tree.hpp"
#include "ui/test/element.hpp"
#include "ui/test/query.hpp"

namespace tandro::ui::test {

struct HostOptions {
    Environment environment{};
    Size windowSize{800, 600};
};

// Mounts a view without a display and lets a test read and drive it. It runs in the test world of the
// async runtime: the one the test made, or its own when there is none.
class Host {
public:
    explicit Host(HostOptions options = {});
    // Drives a tree that lives elsewhere (a window of an app).
    explicit Host(Tree& tree);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    void mount(Node root);
    void changeEnvironment(const std::function<void(Environment&)>& change);

    // Runs pending rebuilds and everything queued on the main queue until nothing is left; time stays.
    // Every action on an element ends with this, as the event loop would run after a click or a key.
    void settle();
    // Runs pending rebuilds and the actions they queue, but nothing on the main queue (no tasks, no model
    // notifications).
    void flush();
    // Moves the virtual clock, running the timers due on the way, then settles.
    void advance(Duration d);
    [[nodiscard]] rt::test::World& world() { return *world_; }

    [[nodiscard]] Element root();
    [[nodiscard]] Element find(const Query& q);
    [[nodiscard]] std::vector<Element> findAll(const Query& q);
    [[nodiscard]] bool has(const Query& q);
    [[nodiscard]] size_t count(const Query& q);
    [[nodiscard]] std::string dump() const;

    // Presentations, the last one on top.
    [[nodiscard]] const std::vector<std::unique_ptr<Layer>>& presentations() const { return tree_->layers(); }
    [[nodiscard]] bool presenting(mod::PresentationKind kind) const;
    // The content of the top sheet or popover.
    [[nodiscard]] Element sheet();
    // The title the top sheet's title bar shows (its navigation title, else its first heading), else the
    // window's navigation title (empty when none is set).
    [[nodiscard]] std::string title() const;
    // Closes the top presentation as the person would; false when it does not let them.
    bool dismiss();
    // Goes back from the top page of the innermost navigation stack that has one pushed, in the top
    // presentation or else the window; false when no page is pushed.
    bool back();
    // The top dialog or alert.
    [[nodiscard]] const DialogOptions& dialog() const;
    // Chooses an action of the top dialog by title ("Cancel" is always there).
    void answer(const std::string& title);
    void pickFiles(std::vector<std::string> paths);
    void pickPhotos(std::vector<PhotoItem> photos);

    // A key press, routed to the enabled owner of the shortcut, top presentation first. Escape with no owner
    // closes the top presentation. Returns whether something took it.
    bool press(const KeyboardShortcut& shortcut);
    bool press(Key key, KeyModifiers modifiers = KeyModifiers::command);
    // A key going down while the window `down.window` has the keys: offered to the key-down handlers of the
    // views on screen, in tree order, until one takes it. Returns whether one did.
    bool keyDown(const KeyDown& down);

    // The keyboard focus. Tab moves it through what takes the keyboard in the top presentation (or the
    // window), in tree order: controls, fields, views with a tap, and a list with a selection as one stop,
    // at its selected row (else its first). A tap or a focused field takes it too. Keys no shortcut took go
    // to it: Up and Down move a list's selection, Space and Return press or select it.
    void tab(bool backward = false);
    [[nodiscard]] std::optional<Element> keyFocus() const;

    [[nodiscard]] const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    [[nodiscard]] const std::vector<std::string>& openedWindows() const { return openedWindows_; }

    [[nodiscard]] Tree& tree() { return live(); }
    // The window it drives closed and took its tree: settling still runs the queues, queries fail.
    void detach();

private:
    friend class Element;

    void collect(const Instance& inst, const Query& q, std::vector<Element>& out);
    [[nodiscard]] std::vector<const Instance*> roots() const;
    [[nodiscard]] Layer& topLayer(std::initializer_list<mod::PresentationKind> kinds) const;
    [[nodiscard]] bool blocked(const Instance& inst) const;
    void focus(const Instance& field);
    void takeKeyFocus(const Instance* inst);
    void noteKeyFocus(const Instance* inst) const;
    // A click gives the keyboard to a list's row (buttons do not take it from a click).
    void tapped(const Instance& inst);
    [[nodiscard]] const Instance* keyFocusInstance() const;
    bool pressFocused(const KeyboardShortcut& shortcut);
    bool pressField(const KeyboardShortcut& shortcut);
    [[nodiscard]] QueryError failure(const std::string& what) const;
    [[nodiscard]] Tree& live() const;

    std::unique_ptr<rt::test::World> ownWorld_{};
    rt::test::World* world_{};
    std::vector<std::string> openedURLs_{};
    std::vector<std::string> openedWindows_{};
    std::unique_ptr<Tree> ownTree_{};
    Tree* tree_{};
    // Where the keyboard is; when that view goes, it moves to the first stop of the nearest view around it
    // that stayed (the parents noted when it took the keyboard, each with its serial), as on the screen.
    mutable Kept<const Instance> keyFocus_{};
    mutable std::vector<Kept<const Instance>> keyFocusFrom_{};
    // The sheets and popovers open, each with where the keyboard was before it opened: one that opens takes
    // the keyboard to its first field, else (a popover) its first control; one that goes gives it back, as on
    // the screen.
    struct OpenLayer {
        std::uint64_t serial = 0;
        Kept<const Instance> focus{};
        std::vector<Kept<const Instance>> from{};
    };
    std::vector<OpenLayer> openLayers_{};
    void followLayers();
};

} // namespace tandro::ui::test
