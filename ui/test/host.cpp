/*
 * Drives a mounted UI tree the way a person at the screen would, pairing the tree with a test
 * world that runs pending work. Searches walk the main root and then each presented layer, and
 * dialogs, pickers and shortcuts act on the layers from the top down. Most actions end in
 * settle(), so a caller sees the views after the change has been applied. Access to the tree
 * mostly goes through live(), which throws once detach() has cleared the pointer.
 */
#include "ui/test/host.hpp"

#include "ui/test/inspect.hpp"

namespace tandro::ui::test {

namespace {

// Wraps both openers so that each call is recorded first and then passed on to the handler that
// was there before, if any. The lambdas hold the two vectors by reference, so the vectors must
// outlive every copy of the returned environment.
Environment withRecorders(Environment env, std::vector<std::string>& urls,
                          std::vector<std::string>& windows) {
    // The old handler is copied out before the assignment below; a wrapper that read it from env
    // later would find itself there.
    auto openURL = env.openURL;
    env.openURL = [&urls, openURL](const std::string& url) {
        urls.push_back(url);
        if (openURL)
            openURL(url);
    };
    auto openWindow = env.openWindow;
    env.openWindow = [&windows, openWindow](const std::string& id) {
        windows.push_back(id);
        if (openWindow)
            openWindow(id);
    };
    return env;
}

const char* presentationName(mod::PresentationKind k) {
    switch (k) {
    case mod::PresentationKind::sheet:
        return "sheet";
    case mod::PresentationKind::popover:
        return "popover";
    case mod::PresentationKind::confirmationDialog:
        return "confirmation dialog";
    case mod::PresentationKind::alert:
        return "alert";
    case mod::PresentationKind::fileImporter:
        return "file importer";
    case mod::PresentationKind::photoPicker:
        return "photo picker";
    }
    return "?";
}

} // namespace

// A world is made only when none is current, so several hosts can share one. world_ is read from
// World::current() afterwards and relies on ownWorld_ having been initialised before it.
Host::Host(HostOptions options)
    : ownWorld_(rt::test::World::current() ? nullptr : std::make_unique<rt::test::World>()),
      world_(rt::test::World::current()),
      ownTree_(
          std::make_unique<Tree>(withRecorders(std::move(options.environment), openedURLs_, openedWindows_))),
      tree_(ownTree_.get()) {
    tree_->setDefaultOfferedSize(options.windowSize);
}

// Borrows a tree owned elsewhere: ownTree_ stays empty and no recorders are installed by this
// constructor.
Host::Host(Tree& tree)
    : ownWorld_(rt::test::World::current() ? nullptr : std::make_unique<rt::test::World>()),
      world_(rt::test::World::current()), tree_(&tree) {}

Host::~Host() = default;

void Host::mount(Node root) {
    live().mount(std::move(root));
    settle();
}

void Host::changeEnvironment(const std::function<void(Environment&)>& change) {
    live().changeEnvironment(change);
    settle();
}

void Host::flush() {
    if (tree_)
        tree_->flush();
}

// Running the world can change state the tree must rebuild for, and a rebuild can start new work,
// so the two alternate until flush() reports no change. If the first two flushes return true and
// the third false, the world has run three times. The cap of 1000 rounds turns an endless update
// loop into an error. A detached host still runs its world once.
void Host::settle() {
    for (int i = 0; i < 1000; ++i) {
        world_->runUntilIdle();
        if (!tree_ || !tree_->flush()) {
            followLayers();
            return;
        }
    }
    throw QueryError("the views never settle");
}

void Host::advance(Duration d) {
    world_->advance(d);
    settle();
}

// The main root comes first, then the layers in their stored order; a layer without content of its
// own is skipped.
std::vector<const Instance*> Host::roots() const {
    std::vector<const Instance*> out;
    if (live().root())
        out.push_back(live().root());
    for (const auto& l : live().layers())
        if (l->root)
            out.push_back(l->root.get());
    return out;
}

// Parents come before their children, and the walk goes on below a match, so nested matches are
// all counted.
void Host::collect(const Instance& inst, const Query& q, std::vector<Element>& out) {
    if (q.matches(inst))
        out.emplace_back(*this, inst);
    for (const auto& c : inst.childrenInOrder())
        collect(*c.instance, q, out);
}

Element Host::root() {
    if (!live().root())
        throw QueryError("nothing is mounted");
    return Element(*this, *live().root());
}

std::vector<Element> Host::findAll(const Query& q) {
    // A query may look for a row a lazy stack has not built (out of view): every row is built first.
    if (tree_ && tree_->showAllRows())
        settle();
    std::vector<Element> out;
    for (const auto* r : roots())
        collect(*r, q, out);
    return out;
}

// Exactly one match is required: two matches fail just as none does, and the message then carries
// the count and the tree.
Element Host::find(const Query& q) {
    auto all = findAll(q);
    if (all.size() == 1)
        return all.front();
    if (all.empty())
        throw failure("no element matches " + q.describe());
    throw failure(std::to_string(all.size()) + " elements match " + q.describe());
}

// Not const, since findAll() may build lazy rows and settle before it looks.
bool Host::has(const Query& q) {
    return !findAll(q).empty();
}
size_t Host::count(const Query& q) {
    return findAll(q).size();
}

// Reads tree_ directly instead of through live(), because failure() calls this to build its
// message and a closed window must still give text.
std::string Host::dump() const {
    if (!tree_)
        return "(its window is closed)\n";
    std::string out;
    if (tree_->root())
        out += inspect::dump(*tree_->root());
    for (const auto& l : tree_->layers()) {
        // An alert titled Delete gives the heading: -- alert "Delete", followed by its content and
        // one line per action.
        out += std::string("-- ") + presentationName(l->kind);
        if (!l->record.dialog->title.empty())
            out += " \"" + l->record.dialog->title.str() + "\"";
        out += "\n";
        if (l->root)
            out += inspect::dump(*l->root, 1);
        for (const auto& a : l->record.dialog->actions)
            out += "  action \"" + a.title.str() + "\"\n";
    }
    return out;
}

// Only the pointer is cleared; a tree held by ownTree_ lives on. Afterwards flush(), settle() and
// dump() still work, while whatever goes through live() throws.
void Host::detach() {
    tree_ = nullptr;
}

Tree& Host::live() const {
    if (!tree_)
        throw QueryError("its window is closed");
    return *tree_;
}

QueryError Host::failure(const std::string& what) const {
    return QueryError(what + "\n" + dump());
}

bool Host::presenting(mod::PresentationKind kind) const {
    for (const auto& l : live().layers())
        if (l->kind == kind)
            return true;
    return false;
}

// Only the topmost layer is considered: a sheet under an alert does not count. Asked for a sheet
// or popover, the failure reads "no sheet or popover is on top". The reference is good only while
// the tree keeps that layer, so callers copy what they need before dismissing.
Layer& Host::topLayer(std::initializer_list<mod::PresentationKind> kinds) const {
    Layer* top = live().topLayer();
    if (top)
        for (auto k : kinds)
            if (top->kind == k)
                return *top;
    std::string want;
    for (auto k : kinds)
        want += std::string(want.empty() ? "" : " or ") + presentationName(k);
    throw failure("no " + want + " is on top");
}

Element Host::sheet() {
    Layer& l = topLayer({mod::PresentationKind::sheet, mod::PresentationKind::popover});
    return Element(*this, *l.root);
}

// Only a sheet on top replaces the main tree as the source of the title; under a popover or dialog
// the main navigation title is still given. Without a title the result is empty.
std::string Host::title() const {
    const Layer* top = live().topLayer();
    const Instance* shown =
        top && top->kind == mod::PresentationKind::sheet ? top->root.get() : live().root();
    if (!shown)
        return {};
    return (shown == live().root() ? navigationTitle(*shown) : sheetTitle(*shown)).value_or(std::string());
}

bool Host::dismiss() {
    Layer* top = live().topLayer();
    if (!top)
        throw failure("nothing is presented");
    const bool closed = live().dismissInteractively(*top);
    settle();
    return closed;
}

// Looks only in the top layer, or in the main tree when nothing is presented. Of the navigation
// stacks that have pages, the deepest is popped: with such stacks at depths 2 and 5, the one at 5
// goes back first. On equal depth the first found wins, and false means there was nothing to pop.
bool Host::back() {
    Layer* top = live().topLayer();
    Instance* from = top ? top->root.get() : live().root();
    Instance* deepest = nullptr;
    // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
    const auto visit = [&](Instance& i, const auto& self) -> void {
        if (i.kind() == Kind::NavigationStack && i.pageCount() > 0 &&
            (!deepest || i.depth() > deepest->depth()))
            deepest = &i;
        for (const auto& c : i.childrenInOrder())
            self(*c.instance, self);
    };
    if (from)
        visit(*from, visit);
    if (!deepest)
        return false;
    deepest->pop();
    settle();
    return true;
}

const DialogOptions& Host::dialog() const {
    return topLayer({mod::PresentationKind::confirmationDialog, mod::PresentationKind::alert})
        .record.dialog.get();
}

// Titles are compared exactly, and the first of several equal ones is taken.
void Host::answer(const std::string& title) {
    Layer& l = topLayer({mod::PresentationKind::confirmationDialog, mod::PresentationKind::alert});
    const auto& actions = l.record.dialog->actions;
    std::function<void()> action;
    bool found = false;
    for (const auto& a : actions)
        if (a.title == title) {
            // Copied because dismissing may remove the layer, and the actions list with it.
            action = a.action;
            found = true;
            break;
        }
    if (!found) {
        // "Cancel" is accepted even when the dialog lists no action with the cancel role; it then
        // only dismisses. If such an action exists under another title, that title must be used.
        const bool hasCancel = std::any_of(actions.begin(), actions.end(),
                                           [](const auto& a) { return a.role == ButtonRole::cancel; });
        if (title != "Cancel" || hasCancel)
            throw failure("the dialog has no action \"" + title + "\"");
    }
    // The dismissal runs before the action, so where both write the same state the action has the
    // last word.
    auto dismiss = l.record.dismiss;
    if (dismiss)
        dismiss();
    if (action)
        action();
    settle();
}

void Host::pickFiles(std::vector<std::string> paths) {
    Layer& l = topLayer({mod::PresentationKind::fileImporter});
    // Copied so that onPicked outlives the layer being dismissed. With multiple off, three paths
    // are cut to the first one.
    auto opts = l.record.files;
    if (!opts.multiple && paths.size() > 1)
        paths.resize(1);
    if (l.record.dismiss)
        l.record.dismiss();
    if (opts.onPicked)
        opts.onPicked(std::move(paths));
    settle();
}

void Host::pickPhotos(std::vector<PhotoItem> photos) {
    Layer& l = topLayer({mod::PresentationKind::photoPicker});
    // A maxCount of zero or less means no limit here; with 3, five photos become the first three.
    auto opts = l.record.photos;
    // The picker lets the person choose no more than the limit.
    if (opts.maxCount > 0 && photos.size() > static_cast<size_t>(opts.maxCount))
        photos.resize(static_cast<size_t>(opts.maxCount));
    if (l.record.dismiss)
        l.record.dismiss();
    if (opts.onPicked)
        opts.onPicked(std::move(photos));
    settle();
}

// An instance is blocked when a modal layer lies above its own; its own layer being modal does not
// count. For the main tree mine stays -1, so the check starts at layer 0. For an element in layer
// 0 of two, only layer 1 is checked.
bool Host::blocked(const Instance& inst) const {
    const auto& layers = live().layers();
    int mine = -1;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i)
        if (layers[static_cast<size_t>(i)].get() == inst.layer())
            mine = i;
    for (int i = mine + 1; i < static_cast<int>(layers.size()); ++i)
        if (layers[static_cast<size_t>(i)]->modal())
            return true;
    return false;
}

namespace {

// Depth first, parent before children. A disabled or invisible owner is passed over and the search
// goes on, so another view with the same shortcut can still be found.
const Instance* findShortcutOwner(const Instance& inst, const KeyboardShortcut& s) {
    for (const auto* m : inst.node().modifiers<mod::Shortcut>())
        if (m->enabled && m->shortcut == s && inspect::enabled(inst) && inspect::visible(inst))
            return &inst;
    for (const auto& c : inst.childrenInOrder())
        if (const auto* found = findShortcutOwner(*c.instance, s))
            return found;
    return nullptr;
}

} // namespace

bool Host::press(const KeyboardShortcut& shortcut) {
    // A field with the keyboard takes Return before any button's shortcut, as on the screen.
    if (pressField(shortcut))
        return true;
    const auto& layers = live().layers();
    // Goes from the top layer down to -1, which stands for the main tree; the index is signed for
    // that reason.
    for (int li = static_cast<int>(layers.size()) - 1; li >= -1; --li) {
        const Instance* r = li < 0 ? live().root() : layers[static_cast<size_t>(li)]->root.get();
        if (r) {
            if (const Instance* owner = findShortcutOwner(*r, shortcut)) {
                // A view that takes only presses (push to talk) does what it says it does, as on the screen.
                const auto* action = owner->node().modifier<mod::AccessibilityAction>();
                if (owner->node().modifier<mod::OnPress>() && !owner->node().modifier<mod::OnTap>() &&
                    action && action->action) {
                    if (inspect::enabled(*owner))
                        action->action();
                    settle();
                } else {
                    Element(*this, *owner).tap();
                }
                return true;
            }
        }
        // Tested after the layer's own content was searched, so a modal layer's shortcuts work
        // while those below it are out of reach.
        if (li >= 0 && layers[static_cast<size_t>(li)]->modal())
            break;
    }
    // Escape dismisses only when no view has claimed it, and the result tells whether the layer
    // really closed.
    if (shortcut.key == Key::escape() && shortcut.modifiers == KeyModifiers::none && live().topLayer())
        return dismiss();
    return pressFocused(shortcut);
}

namespace {
bool offerKeyDown(const Instance& inst, const KeyDown& down) {
    for (const auto* m : inst.node().modifiers<mod::OnKeyDown>())
        if (m->handler) {
            // The copy keeps the handler alive while it runs, even if the call replaces the
            // modifier holding it.
            const auto handle = m->handler;
            if (handle(down))
                return true;
        }
    for (const auto& c : inst.childrenInOrder())
        if (offerKeyDown(*c.instance, down))
            return true;
    return false;
}
} // namespace

bool Host::keyDown(const KeyDown& down) {
    bool taken = false;
    for (const auto* r : roots())
        if ((taken = offerKeyDown(*r, down)))
            break;
    // Settles even when nothing took the key, since a handler may change state and still return
    // false.
    settle();
    return taken;
}

bool Host::press(Key key, KeyModifiers modifiers) {
    return press(KeyboardShortcut{std::move(key), modifiers});
}

namespace {
// Writes false only where a binding currently reads true, so bindings already off see no needless
// change. The excepted field is skipped, but its children are still visited.
void clearFocus(const Instance& inst, const Instance& except) {
    if (&inst != &except)
        for (const auto* f : inst.node().modifiers<mod::Focused>())
            if (f->focus.get && f->focus.get())
                f->focus.set(false);
    for (const auto& c : inst.childrenInOrder())
        clearFocus(*c.instance, except);
}
} // namespace

// The others are cleared before this field is set; in the reverse order, clearing a binding that
// shares state with the field's could undo the new focus.
void Host::focus(const Instance& field) {
    for (const auto* r : roots())
        clearFocus(*r, field);
    for (const auto* f : field.node().modifiers<mod::Focused>())
        if (f->focus.set)
            f->focus.set(true);
    takeKeyFocus(&field);
}

} // namespace tandro::ui::test
