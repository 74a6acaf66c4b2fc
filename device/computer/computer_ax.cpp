/*
 * Reads other programs' accessibility trees to print the front window as text, find a control by
 * name, and tell what lies at a screen point. Requests start from the front app or from the owner
 * of the window at a point, pick one of that program's windows, and walk its elements depth first
 * under fixed limits. Results that are an optional element have three outcomes: no value when the
 * program did not answer, null when it answered and there is nothing, and otherwise the element.
 * Callers must keep the first two apart, since only the first is worth a retry.
 */
#include "device/computer/computer_ax.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/ax_text.hpp"
#include "device/computer/ax_tree_switch.hpp"
#include "device/device_data_error.hpp"

#include <algorithm>

namespace tandro::device {

namespace {

using platform::AccessibleElement;

// Bounds for the walks, so that a huge or endlessly nested tree still ends. `kFindDepth` also
// limits the search for the focused element.
constexpr int kTreeDepth = 14;
constexpr std::size_t kTreeChildren = 200;
constexpr int kFindVisits = 3000;
constexpr int kFindDepth = 15;
constexpr int kAncestors = 4;
constexpr int kFocusVisits = 2000;

// Roles the tree prints even without a label or value, alongside the button roles.
const std::vector<std::string>& treeFieldRoles() {
    static const std::vector<std::string> roles{"AXTextField", "AXTextArea", "AXComboBox", "AXSearchField",
                                                "AXSlider",    "AXTabGroup", "AXTable",    "AXList"};
    return roles;
}

bool isIn(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool isDialogSubrole(const std::optional<std::string>& subrole) {
    return subrole == "AXDialog" || subrole == "AXSystemDialog";
}

// The first non-empty of title, description and help, in that order.
std::optional<std::string> labelOf(AccessibleElement& el) {
    if (auto t = ComputerAX::string(el, "AXTitle")) {
        return t;
    }
    if (auto d = ComputerAX::string(el, "AXDescription")) {
        return d;
    }
    return ComputerAX::string(el, "AXHelp");
}

// Prints a window's elements, parents before children. `count` rises only for printed lines, so
// containers that are walked through but not shown do not use up `maxNodes`.
struct TreeWalk {
    const ComputerGeometry& geometry;
    int maxNodes;
    int count = 0;
    std::vector<std::string> lines;
    /// Children that could not be read ended the walk.
    bool unread = false;

    void walk(AccessibleElement& el, int depth) {
        if (unread || count >= maxNodes || depth >= kTreeDepth) {
            return;
        }
        const std::string role = ComputerAX::string(el, "AXRole").value_or("?");
        const auto label = labelOf(el);
        std::optional<std::string> value;
        // Tested before the value is read, so that a password field's content is never fetched for
        // the tree.
        if (ComputerAX::string(el, "AXSubrole") == "AXSecureTextField" || role == "AXSecureTextField") {
            value = "(password field)";
        } else if (auto v = ComputerAX::string(el, "AXValue")) {
            value = AXText::cut(*v, 79, 80);
        }
        const bool candidate =
            label || value || isIn(ComputerAX::buttonRoles(), role) || isIn(treeFieldRoles(), role);
        if (candidate) {
            // Elements without a frame, or no more than one unit wide or high, get no line, but
            // their children are still walked.
            if (auto frame = ComputerAX::frame(el); frame && frame->width > 1 && frame->height > 1) {
                const auto px = geometry.toPixels(*frame);
                // Keeps what overlaps the picture at least partly. With x = -50, a width of 40
                // ends at -10 and is dropped, while a width of 60 ends at 10 and is kept.
                if (px[0] + px[2] > 0 && px[1] + px[3] > 0 && px[0] < geometry.width &&
                    px[1] < geometry.height) {
                    // Two spaces per level, capped at level 8: depth 3 gives 6 spaces, depth 12
                    // gives 16.
                    std::string line(static_cast<std::size_t>(std::min(depth, 8)) * 2, ' ');
                    line += AXText::roleWord(role);
                    if (label) {
                        line += " \u201c" + AXText::cleaned(*label) + "\u201d";
                    }
                    // A value that only repeats the label is left out.
                    if (value && (!label || *label != *value)) {
                        line += " = " + AXText::cleaned(*value);
                    }
                    if (el.enabled() == false) {
                        line += " (disabled)";
                    }
                    line += " @[" + std::to_string(px[0]) + "," + std::to_string(px[1]) + "," +
                            std::to_string(px[2]) + "," + std::to_string(px[3]) + "]";
                    lines.push_back(std::move(line));
                    ++count;
                }
            }
        }
        // No value means the read failed; an element without children gives an empty list and the
        // walk goes on.
        const auto children = el.readChildren(kTreeChildren);
        if (!children) {
            unread = true;
            return;
        }
        for (const auto& child : *children) {
            walk(*child, depth + 1);
        }
    }
};

// Depth-first search by name. The first exact match ends it, while the first partial match is only
// remembered, because an exact one may still follow. `visited` runs on across all roots, so they
// share one budget.
struct FindWalk {
    std::string needle;
    std::optional<std::string> role;
    int visited = 0;
    ComputerAX::Element exact;
    ComputerAX::Element partial;
    /// Children that could not be read ended the walk: a program that does not answer one read will not
    /// answer the next.
    bool unread = false;

    void walk(const ComputerAX::Element& el, int depth) {
        if (exact || unread || visited >= kFindVisits || depth > kFindDepth) {
            return;
        }
        ++visited;
        const std::string r = ComputerAX::string(*el, "AXRole").value_or("");
        // Without a requested role, only button-like roles can match; with one, it must be equal
        // to the element's role.
        const bool matches = role ? r == *role : isIn(ComputerAX::buttonRoles(), r);
        if (matches) {
            std::vector<std::string> names;
            for (const char* attribute : {"AXTitle", "AXDescription", "AXHelp"}) {
                if (auto n = ComputerAX::string(*el, attribute)) {
                    names.push_back(text::lowercased(*n));
                }
            }
            // All names are tested for equality before a partial match is considered, so an exact
            // help text beats a title that merely contains the needle.
            for (const auto& n : names) {
                if (n == needle) {
                    exact = el;
                    return;
                }
            }
            // Keeps the earliest partial match in walk order; later ones do not replace it.
            if (!partial) {
                for (const auto& n : names) {
                    if (n.find(needle) != std::string::npos) {
                        partial = el;
                        break;
                    }
                }
            }
        }
        const auto children = el->readChildren(100000);
        if (!children) {
            unread = true;
            return;
        }
        for (const auto& child : *children) {
            walk(child, depth + 1);
            if (exact || unread) {
                return;
            }
        }
    }

    void walk(const std::vector<ComputerAX::Element>& roots) {
        for (const auto& root : roots) {
            if (root) {
                walk(root, 0);
            }
            if (exact || unread) {
                return;
            }
        }
    }
};

// The needle is lowercased and trimmed here, and the walk lowercases each name it compares. The
// initializer follows the field order of `FindWalk`.
FindWalk searched(const std::vector<ComputerAX::Element>& roots, const std::string& name,
                  const std::optional<std::string>& role) {
    FindWalk walk{text::trimWhitespaceAndNewlines(text::lowercased(name)), role, 0, nullptr, nullptr, false};
    walk.walk(roots);
    return walk;
}

// Gathers static texts and button titles in tree order, down to five levels below the start. Each
// call adds at most one text, so the list stops at 12.
void collectDialog(AccessibleElement& el, int depth, std::vector<std::string>& texts) {
    if (depth > 5 || texts.size() > 11) {
        return;
    }
    const auto role = ComputerAX::string(el, "AXRole");
    if (role == "AXStaticText") {
        if (auto v = ComputerAX::string(el, "AXValue")) {
            texts.push_back(*v);
        } else if (auto n = ComputerAX::string(el, "AXTitle")) {
            // Labels on this desktop carry their text as the name.
            texts.push_back(*n);
        }
    }
    if (role == "AXButton") {
        if (auto t = ComputerAX::string(el, "AXTitle")) {
            texts.push_back(*t);
        }
    }
    for (const auto& child : el.children(100000)) {
        collectDialog(*child, depth + 1, texts);
    }
}

} // namespace

ComputerAX::ComputerAX(Parts parts) : parts_(std::move(parts)) {}

// Serves three purposes: roles the tree prints even when unlabelled, the default filter for a
// search by name, and the ancestors whose labels `info` collects.
const std::vector<std::string>& ComputerAX::buttonRoles() {
    static const std::vector<std::string> roles{
        "AXButton",      "AXMenuItem", "AXMenuBarItem", "AXMenuButton",         "AXLink",
        "AXPopUpButton", "AXCheckBox", "AXRadioButton", "AXDisclosureTriangle", "AXToolbarButton"};
    return roles;
}

const std::vector<std::string>& ComputerAX::chromium() {
    static const std::vector<std::string> ids{"com.google.Chrome",     "com.brave.Browser",
                                              "com.microsoft.edgemac", "company.thebrowser.Browser",
                                              "com.vivaldi.Vivaldi",   "com.operasoftware.Opera"};
    return ids;
}

// Maps an attribute name to the matching element call. An empty string counts as absent, which is
// what lets callers fall through from one attribute to the next. An unknown attribute name also
// gives no value.
std::optional<std::string> ComputerAX::string(AccessibleElement& el, std::string_view attribute) {
    std::optional<std::string> out;
    if (attribute == "AXRole") {
        out = el.role();
    } else if (attribute == "AXSubrole") {
        out = el.subrole();
    } else if (attribute == "AXTitle") {
        out = el.name();
    } else if (attribute == "AXDescription") {
        out = el.description();
    } else if (attribute == "AXHelp") {
        out = el.help();
    } else if (attribute == "AXValue") {
        out = el.value();
    } else if (attribute == "AXPlaceholderValue") {
        out = el.placeholder();
    } else if (attribute == "AXIdentifier" || attribute == "AXDOMIdentifier") {
        out = el.identifier();
    } else if (attribute == "AXDocument") {
        out = el.documentUrl();
    } else if (attribute == "AXSelectedText") {
        out = el.selectedText();
    }
    if (out && out->empty()) {
        return std::nullopt;
    }
    return out;
}

std::vector<ComputerAX::Element> ComputerAX::children(AccessibleElement& el, std::size_t limit) {
    return el.children(limit);
}

std::optional<platform::ScreenRect> ComputerAX::frame(AccessibleElement& el) {
    return el.extents();
}

// For callers that need not tell an unanswered read from a program without windows; both give
// null.
ComputerAX::Element ComputerAX::focusedWindow(std::int32_t pid) {
    return readFocusedWindow(pid).value_or(nullptr);
}

// The active window, or the first listed one when none is active. A failed state read ends the
// search with no value, as the window in question might have been the active one.
std::optional<ComputerAX::Element> ComputerAX::readFocusedWindow(std::int32_t pid) {
    const auto windows = parts_.desktop->windows(pid);
    if (!windows) {
        return std::nullopt;
    }
    for (const auto& w : *windows) {
        const auto active = w->state(platform::ElementState::active);
        if (!active) {
            return std::nullopt;
        }
        if (*active) {
            return w;
        }
    }
    return windows->empty() ? nullptr : windows->front();
}

std::optional<std::vector<ComputerAX::Element>> ComputerAX::windows(std::int32_t pid) {
    return parts_.desktop->windows(pid);
}

// Walks the focused window depth first and returns the first element that reports focus. Running
// into the visit or depth limit gives null, not an unanswered read.
std::optional<ComputerAX::Element> ComputerAX::focusedElement(std::int32_t pid) {
    const auto window = readFocusedWindow(pid);
    // Passes both cases on as they are: no value for an unanswered read, null for no window.
    if (!window || !*window) {
        return window;
    }
    int visited = 0;
    // The walk ends at the first read that finds no answer.
    bool unread = false;
    std::function<Element(const Element&, int)> walk = [&](const Element& el, int depth) -> Element {
        if (unread || visited >= kFocusVisits || depth > kFindDepth) {
            return nullptr;
        }
        ++visited;
        const auto focused = el->state(platform::ElementState::focused);
        // Children are read only when the element is known not to be focused, which saves a call
        // on the element that is returned.
        const auto children = focused && !*focused ? el->readChildren(kTreeChildren) : std::nullopt;
        // Either failed read stops the whole walk: the state itself, or the children of an
        // unfocused element.
        if (!focused || (!*focused && !children)) {
            unread = true;
            return nullptr;
        }
        if (*focused) {
            return el;
        }
        for (const auto& child : *children) {
            if (auto found = walk(child, depth + 1)) {
                return found;
            }
        }
        return nullptr;
    };
    auto found = walk(*window, 0);
    // Nothing found counts as an answer only if every read on the way succeeded.
    if (!found && unread) {
        return std::nullopt;
    }
    return found;
}

std::string ComputerAX::unanswered(const std::string& app) {
    return app + " isn't answering the accessibility bus just now. Try again in a moment, or use a script.";
}

// Falls back to "The app" when the process or its name is not known.
std::string ComputerAX::unanswered(std::int32_t pid) const {
    const auto app = parts_.apps ? parts_.apps->of(pid) : std::nullopt;
    return unanswered(app && app->name ? *app->name : std::string("The app"));
}

// The first listed window that contains the point wins, so the order of the list decides between
// overlapping windows. Windows on negative layers are passed over.
std::optional<RunningApp> ComputerAX::windowOwner(ScreenPoint point) {
    if (!parts_.apps) {
        return std::nullopt;
    }
    for (const auto& w : parts_.apps->windows()) {
        if (w.layer < 0) {
            continue;
        }
        // This process's own windows above the normal layer are looked through, so the answer
        // names what lies beneath them. Its windows on layer 0 still count.
        if (w.pid == parts_.ownPid && w.layer > 0) {
            continue;
        }
        if (w.frame.contains(point)) {
            if (auto app = parts_.apps->of(w.pid)) {
                return app;
            }
            // The process is not among the known apps, so the window's own record supplies the
            // identity.
            return RunningApp{w.pid, w.appId, w.owner};
        }
    }
    return std::nullopt;
}

// Collects the facts about one element: its app, its own texts, the labels of button-like
// ancestors, the text of a surrounding dialog and the window title. Only `readRole` and
// `readParent` can set `unanswered`; a missing title or description does not.
ComputerTargetInfo ComputerAX::info(AccessibleElement& el) {
    ComputerTargetInfo out;
    const std::int32_t pid = el.pid();
    if (parts_.apps && pid > 0) {
        if (auto app = parts_.apps->of(pid)) {
            out.bundleId = app->bundleId;
            out.app = app->name;
        }
    }
    out.ownApp = pid > 0 && pid == parts_.ownPid;
    // What the gate judges by: a role or an ancestor that could not be read marks the facts unanswered.
    const auto readRole = [&](AccessibleElement& of) {
        // An empty role is an answer without content, so it gives no value but does not mark the
        // facts unanswered.
        auto role = of.readRole();
        out.unanswered = out.unanswered || !role;
        return role && !role->empty() ? role : std::nullopt;
    };
    // A failed read and a missing parent both end the climb as null, but only the failed read sets
    // the mark.
    const auto readParent = [&](AccessibleElement& of) {
        const auto up = of.readParent();
        out.unanswered = out.unanswered || !up;
        return up.value_or(nullptr);
    };
    out.role = readRole(el);
    out.subrole = string(el, "AXSubrole");
    out.title = string(el, "AXTitle");
    out.desc = string(el, "AXDescription");
    out.help = string(el, "AXHelp");
    // Either the role or the subrole is enough, as in the tree.
    if (out.subrole == "AXSecureTextField" || out.role == "AXSecureTextField") {
        out.secure = true;
    }
    std::vector<std::string> labels;
    Element window;
    auto ancestor = readParent(el);
    // Looks at no more than four ancestors and stops early at a window. Labels are gathered from
    // the nearest outwards.
    for (int i = 0; ancestor && i < kAncestors; ++i) {
        const auto role = readRole(*ancestor);
        const auto subrole = string(*ancestor, "AXSubrole");
        // A click on a text or image inside a button lands on the inner element, so the label that
        // tells what it does may sit on an ancestor.
        if (role && isIn(buttonRoles(), *role)) {
            if (auto label = labelOf(*ancestor)) {
                labels.push_back(*label);
            }
        }
        // A dialog further out replaces the text of one nearer to the element.
        if (role == "AXSheet" || isDialogSubrole(subrole)) {
            out.context = dialogText(*ancestor);
        }
        if (role == "AXWindow") {
            window = ancestor;
            break;
        }
        ancestor = readParent(*ancestor);
    }
    if (!labels.empty()) {
        out.ancestors = labels;
    }
    // The element's window, however deep it sits: one of role window, or the top level the program lists
    // as its window (its parent is the application).
    if (!window) {
        // Starts again from the element's parent, with 64 steps in place of four. These reads
        // leave `unanswered` alone.
        std::shared_ptr<AccessibleElement> up = el.parent();
        for (int i = 0; up && i < 64; ++i) {
            auto above = up->parent();
            if (string(*up, "AXRole") == "AXWindow" || (above && above->role() == "AXApplication")) {
                window = up;
                break;
            }
            up = above;
        }
    }
    if (window) {
        out.windowTitle = string(*window, "AXTitle");
        // Covers a dialog that is the window itself and lay beyond the four ancestors, or was
        // recognised as a window only by its parent. Context already found is kept.
        if (!out.context && isDialogSubrole(string(*window, "AXSubrole"))) {
            out.context = dialogText(*window);
        }
    }
    return out;
}

// Joins the dialog's texts with a middle dot and cuts the result to 600 graphemes, so that a
// combined character is not split. A dialog without texts gives an empty string.
std::string ComputerAX::dialogText(AccessibleElement& el) {
    std::vector<std::string> texts;
    collectDialog(el, 0, texts);
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        joined += (i ? " \u00b7 " : "") + texts[i];
    }
    if (text::graphemeCount(joined) > 600) {
        joined = text::graphemePrefix(joined, 600);
    }
    return joined;
}

// Finds the window's owner first, then asks that program for the element. Null means no window or
// no matching frame there; no value means the program did not answer.
std::optional<ComputerAX::Element> ComputerAX::elementAt(ScreenPoint point) {
    const auto owner = windowOwner(point);
    if (!owner) {
        return nullptr;
    }
    const auto windows = this->windows(owner->pid);
    if (!windows) {
        return std::nullopt;
    }
    // The active window first: it lies above the program's others.
    std::vector<Element> ordered;
    // Windows that are not active keep their listed order behind the active one.
    std::vector<Element> behind;
    for (const auto& w : *windows) {
        const auto active = w->state(platform::ElementState::active);
        if (!active) {
            return std::nullopt;
        }
        (*active ? ordered : behind).push_back(w);
    }
    ordered.insert(ordered.end(), behind.begin(), behind.end());
    for (const auto& w : ordered) {
        // The first window whose frame contains the point is the only one asked; a window without
        // a frame is skipped.
        if (auto frame = w->extents(); frame && frame->contains(point)) {
            auto hit = w->readElementAt(point);
            if (!hit) {
                return std::nullopt;
            }
            // When the window knows no deeper element there, the window itself is the answer.
            return *hit ? *hit : w;
        }
    }
    return nullptr;
}

// Facts about what lies at a point. Without an element, the window's owner still names the app,
// and there is no value only when no window is there either.
std::optional<ComputerTargetInfo> ComputerAX::target(ScreenPoint point) {
    const auto el = elementAt(point);
    if (!el || !*el) {
        if (auto owner = windowOwner(point)) {
            ComputerTargetInfo out;
            out.bundleId = owner->bundleId;
            out.app = owner->name;
            out.ownApp = owner->pid == parts_.ownPid;
            // True when the read failed, false when the program answered that nothing is there.
            out.unanswered = !el;
            return out;
        }
        return std::nullopt;
    }
    // The hit belongs to this process, perhaps to its overlay. The overlay is hidden just for a
    // second lookup and shown again before the result is used; if that lookup finds nothing, the
    // first element stands.
    if ((*el)->pid() == parts_.ownPid) {
        const auto hooks = parts_.hooks();
        if (hooks.setOverlayHidden) {
            hooks.setOverlayHidden(true);
            auto again = elementAt(point);
            hooks.setOverlayHidden(false);
            if (again && *again) {
                return named(info(**again), point);
            }
        }
    }
    return named(info(**el), point);
}

ComputerTargetInfo ComputerAX::named(ComputerTargetInfo facts, ScreenPoint point) {
    // The window there names the app when the element's own process could not be read.
    if (!facts.bundleId) {
        if (auto owner = windowOwner(point)) {
            facts.bundleId = owner->bundleId;
            facts.app = owner->name;
            // Can only add the mark: an element already known to be this process's own keeps it.
            facts.ownApp = facts.ownApp || owner->pid == parts_.ownPid;
        }
    }
    return facts;
}

// The header does not count towards `maxNodes`. After a failed read, the lines gathered so far are
// kept and the notice closes the text.
std::string ComputerAX::treeText(const std::string& header, AccessibleElement& window, int maxNodes,
                                 const ComputerGeometry& geometry, const std::string& app) {
    TreeWalk walk{geometry, maxNodes, 0, {}, false};
    walk.lines.push_back(header);
    walk.walk(window, 0);
    if (walk.unread) {
        walk.lines.push_back(unanswered(app));
    } else if (walk.count >= maxNodes) {
        walk.lines.emplace_back("\u2026 (more elements not shown)");
    }
    std::string out;
    for (std::size_t i = 0; i < walk.lines.size(); ++i) {
        out += (i ? "\n" : "") + walk.lines[i];
    }
    return out;
}

// Checks the front app before anything is read from it: there must be one, it must not be this
// process, and the gate must allow it. Refusals and unanswered reads throw, whereas an app without
// a window gives an ordinary sentence.
std::string ComputerAX::tree(int maxNodes, const ComputerGeometry& geometry,
                             const std::vector<std::string>& offLimits) {
    const auto front = parts_.apps ? parts_.apps->front() : std::nullopt;
    if (!front) {
        throw DeviceDataError("No app is in front.");
    }
    if (front->pid == parts_.ownPid) {
        throw DeviceDataError(KitBrand::current().name +
                              "'s own window is in front; open the app you need first.");
    }
    if (auto decision = ComputerGate::appBlocked(front->bundleId, offLimits, false)) {
        throw DeviceDataError(decision->reason);
    }
    // Must come before the window is read, because some programs publish their tree only once the
    // switch is on.
    if (parts_.treeSwitch) {
        parts_.treeSwitch->enable(front->pid, front->bundleId);
    }
    const auto read = readFocusedWindow(front->pid);
    if (!read) {
        throw DeviceDataError(unanswered(front->name.value_or("The front app")));
    }
    const Element& window = *read;
    if (!window) {
        return front->name.value_or("The front app") + " has no open window.";
    }
    const std::string header = front->name.value_or("App") + " \u00b7 window \u201c" +
                               string(*window, "AXTitle").value_or("") + "\u201d";
    return treeText(header, *window, maxNodes, geometry, front->name.value_or("The front app"));
}

// Searches the given roots only. Unlike `find`, it returns the best match even when a read failed
// on the way.
ComputerAX::Element ComputerAX::findIn(const std::vector<Element>& roots, const std::string& name,
                                       const std::optional<std::string>& role) {
    const auto walk = searched(roots, name, role);
    return walk.exact ? walk.exact : walk.partial;
}

// Searches the front app's focused window first and then its menu bars. Null covers no app in
// front, this process in front, and no match.
std::optional<ComputerAX::Element> ComputerAX::find(const std::string& name,
                                                    const std::optional<std::string>& role) {
    const auto front = parts_.apps ? parts_.apps->front() : std::nullopt;
    if (!front || front->pid == parts_.ownPid) {
        return nullptr;
    }
    const auto window = readFocusedWindow(front->pid);
    if (!window || !*window) {
        return window;
    }
    if (parts_.treeSwitch) {
        parts_.treeSwitch->enable(front->pid, front->bundleId);
    }
    std::vector<Element> roots{*window};
    // A menu bar the program keeps beside its windows.
    const auto app = parts_.desktop->application(front->pid);
    // An application element may be absent, in which case the window alone is searched; a failed
    // read of it or of its children leaves the whole search unanswered.
    const auto beside = app && *app ? (*app)->readChildren(64) : std::nullopt;
    if (!app || (*app && !beside)) {
        return std::nullopt;
    }
    for (const auto& child : beside.value_or(std::vector<Element>{})) {
        if (child->role() == "AXMenuBar") {
            roots.push_back(child);
        }
    }
    const auto walk = searched(roots, name, role);
    // An exact match stands even if reads failed. A partial one does not, since an exact match
    // could lie in the part that was not read.
    if (walk.exact) {
        return walk.exact;
    }
    if (walk.unread) {
        return std::nullopt;
    }
    return walk.partial;
}

} // namespace tandro::device
