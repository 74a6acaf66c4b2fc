#pragma once
// Reads a program's accessible tree over AT-SPI's D-Bus interfaces as a screen reader does, on a connection
// of its own that subscribes to no signal. libatspi's own calls dispatch the signals that arrive while they
// wait, and a handler's call then waits for a dispatch lock its caller holds, for ever; plain calls on a
// connection that dispatches nothing cannot re-enter, and each has a bound.
#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tandro::test {

struct AccessibleNode;

class AccessibleReader {
public:
    // Reads over the accessibility bus of the session bus at `sessionBus`; each call waits `bound` at most.
    explicit AccessibleReader(std::string sessionBus,
                              std::chrono::milliseconds bound = std::chrono::seconds(20));
    ~AccessibleReader();
    AccessibleReader(const AccessibleReader&) = delete;
    AccessibleReader& operator=(const AccessibleReader&) = delete;

    // One element: the program's bus name and its object path.
    struct Element {
        std::string bus;
        std::string path;
    };

    // Starts a read (of the program's roots, then what is under them): the first call that finds no answer
    // within the bound is kept until the next read starts, and each call after it answers none at once.
    void startRead();
    // Each root the program with this process id joined the accessibility bus with: Qt's, and GTK's too in
    // a program that has loaded GTK (for the desktop's own file chooser); none while it has not joined. A
    // read starts here (startRead).
    [[nodiscard]] std::vector<Element> programs(pid_t pid);
    // The tree under `root`, as it is now; none when the program went or a call found no answer within the
    // bound (`stalled()` then says what it was reading).
    [[nodiscard]] std::optional<AccessibleNode> tree(const Element& root);
    // Walks the tree under `root` as a screen reader does: the name, role and state of each element and its
    // count of children, then each child by its index, one call after another, so that the program answers
    // each in a turn of its own while its windows go between them. How many elements answered; none when a
    // call found no answer within the bound. It ends early once `stop` is asked.
    [[nodiscard]] std::optional<int> walk(const Element& root, std::stop_token stop = {});
    // The tree of `root`'s first window whose name starts with `name` (a quicker read than the whole tree's).
    [[nodiscard]] std::optional<AccessibleNode> windowTree(const Element& root, const std::string& name);
    // The tree under `root` as `tree` reads it, with each element's actions and its extents in window
    // coordinates as well (twice the calls of `tree`).
    [[nodiscard]] std::optional<AccessibleNode> fullTree(const Element& root);
    // The program's window that is active (the one a screen reader follows), asked of `root`'s children by
    // index; none while none is.
    [[nodiscard]] std::optional<Element> activeWindow(const Element& root);
    // The first showing element under `root` of this role and name.
    [[nodiscard]] std::optional<Element> findShowing(const Element& root, const std::string& role,
                                                     const std::string& name);
    // The element's children as they are now.
    [[nodiscard]] std::vector<Element> children(const Element& e);
    // Asks the program of `root` for every element it holds ready (AT-SPI's cache), as libatspi does on
    // meeting a program; how many it gave, none when it gave none (a toolkit may keep no cache).
    [[nodiscard]] std::optional<std::size_t> cachedItems(const Element& root);
    // Runs the element's first action, or the one named so ("Toggle", "Press"); whether it took it.
    bool press(const Element& element, const std::string& action = {});
    // The number the element holds (AT-SPI's value: a number box's), or its least or most ("MinimumValue",
    // "MaximumValue"); none where it has none.
    [[nodiscard]] std::optional<double> value(const Element& element, const char* which = "CurrentValue");
    // Sets the number the element holds, as a screen reader sets a number box; whether it took it.
    bool setValue(const Element& element, double value);

    // Asks the registry for the programs' events of this kind ("object:"), as a screen reader does, so that
    // they send them while it reads; this reader still dispatches none of them. Whether the registry took it.
    bool listenTo(const std::string& event);

    // What the first call of this read that found no answer within the bound was reading, or the connection
    // it was making (empty when none did).
    [[nodiscard]] const std::string& stalled() const { return stalled_; }

private:
    GDBusConnection* connection();
    // The call's reply, none on an error (a timeout is kept in `stalled_`).
    GVariant* call(const Element& e, const char* interface, const char* method, GVariant* args,
                   const char* replyType);
    // The value of the element's property `name` of `interface` (to be unreffed), none on an error.
    GVariant* property(const Element& e, const char* interface, const char* name);
    gint childCount(const Element& e);
    // The child at `index`, none where it went or the call failed.
    std::optional<Element> childAt(const Element& e, gint index);
    std::optional<std::string> role(const Element& e);
    std::string name(const Element& e);
    // The element's state words (a bit for each state).
    std::optional<std::vector<guint32>> states(const Element& e);
    bool readNode(const Element& e, int depth, AccessibleNode& node);
    // The interfaces the element has, where its program reports a call of one it lacks; none elsewhere
    // (it is asked what it has by asking).
    std::optional<std::set<std::string>> interfaces(const Element& e);

    std::string sessionBus_;
    std::chrono::milliseconds bound_;
    GDBusConnection* connection_ = nullptr;
    std::string stalled_;
    // Whether this read asks each element for its actions and its extents in window coordinates too.
    bool full_ = false;
    // The programs whose toolkit reports a call of an interface the element lacks as a critical error in
    // the program's output (GTK's bridge does; Qt's answers it with an error alone): they are asked first.
    std::set<std::string> strict_;
};

} // namespace tandro::test
