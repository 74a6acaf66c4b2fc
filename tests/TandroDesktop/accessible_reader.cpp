/*
 * Reads and drives other programs' accessible elements through plain blocking D-Bus calls.
 * Requests go through `call`, which gets the connection from `connection()` (made on first use)
 * and gives back an owned reply or null; the public methods wrap that in `Reply` and unpack it.
 * `stalled_` is the state they share: the first timeout fills it, and from then on `call` answers
 * null at once until `startRead` clears it. `programs` comes first in a read, since it clears that
 * state and fills `strict_`, which `interfaces` consults later. An empty result can mean "nothing
 * there" or "no answer", and `stalled()` tells a timeout apart. These members have no lock, so one
 * reader serves one thread at a time.
 */
#include "tests/TandroDesktop/accessible_reader.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"

// Only the names of the roles and the numbers of the states: nothing of libatspi's that talks to a bus.
#include <atspi/atspi.h>

#include <cstdlib>
#include <utility>

namespace tandro::test {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
// Serves both as the registry's bus name and, in `listenTo`, as the name of the interface called
// there.
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";

// Unrefs a reply when it goes.
struct Reply {
    GVariant* v = nullptr;
    // Takes over the caller's reference; null is allowed and stands for a call that failed.
    explicit Reply(GVariant* reply) : v(reply) {}
    ~Reply() {
        if (v)
            g_variant_unref(v);
    }
    // A copy would unref the same variant a second time.
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    // Tells whether a reply came, not what it says: a "(b)" reply holding false still tests true.
    explicit operator bool() const { return v != nullptr; }
};

// The states come as 32-bit words, lowest first: state 37 is word 37 / 32 = 1, bit 37 % 32 = 5. A
// state beyond the words that were sent counts as not set.
bool hasState(const std::vector<guint32>& words, AtspiStateType state) {
    const auto s = static_cast<unsigned>(state);
    return s / 32 < words.size() && ((words[s / 32] >> (s % 32)) & 1U);
}

// Unpacks an array of (bus name, object path) pairs. The "&" formats lend pointers into `array`,
// and `Element` copies them into strings, so the result outlives the reply it came from.
std::vector<AccessibleReader::Element> elementsOf(GVariant* array) {
    std::vector<AccessibleReader::Element> out;
    GVariantIter it;
    g_variant_iter_init(&it, array);
    const gchar* bus = nullptr;
    const gchar* path = nullptr;
    while (g_variant_iter_next(&it, "(&s&o)", &bus, &path))
        out.push_back({bus, path});
    return out;
}

} // namespace

// Connects to nothing yet: the first call does, so a bus that is missing shows up there and not
// here.
AccessibleReader::AccessibleReader(std::string sessionBus, std::chrono::milliseconds bound)
    : sessionBus_(std::move(sessionBus)), bound_(bound) {
    // libatspi registers the type of its roles, which names them, on the first call that names one,
    // unguarded: readers on two threads at once would register it twice and name no role again. It is
    // registered once, and kept.
    static const gpointer roles = g_type_class_ref(atspi_role_get_type());
    (void)roles;
}

AccessibleReader::~AccessibleReader() {
    if (connection_)
        g_object_unref(connection_);
}

namespace {

// A connection to the bus at `address`, made within `bound` (g_dbus_connection_new_for_address_sync waits
// for ever on a bus that does not answer); none, with `late` set, when it was not.
GDBusConnection* connectWithin(const std::string& address, std::chrono::milliseconds bound, bool& late) {
    // On the heap because the callback writes to it, and that can happen after this function has
    // given up waiting.
    struct Made {
        GDBusConnection* connection = nullptr;
        bool done = false;
    };
    // A private context, made the thread's default before the call starts, so that the callback is
    // delivered here and runs only while the loops below turn it, whatever main loop the thread
    // has otherwise.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancel = g_cancellable_new();
    auto* made = new Made;
    // A message bus expects the client side of the authentication and then a Hello before other
    // calls; these two flags make GIO do both.
    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    g_dbus_connection_new_for_address(
        address.c_str(), flags, nullptr, cancel,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* m = static_cast<Made*>(data);
            // The error is dropped: a refused connection ends as `done` with a null connection,
            // which the caller sees as a failure that is not late.
            m->connection = g_dbus_connection_new_for_address_finish(result, nullptr);
            m->done = true;
        },
        made);
    const auto end = std::chrono::steady_clock::now() + bound;
    // The iteration must not block, or a silent bus would hold the loop past its end. With nothing
    // to dispatch it sleeps 10 ms, so the wait overruns the bound by about that much.
    while (!made->done && std::chrono::steady_clock::now() < end)
        if (!g_main_context_iteration(context, FALSE))
            g_usleep(10'000);
    late = !made->done;
    GDBusConnection* connection = nullptr;
    if (late) {
        // The attempt is called off; it ends on the context, which goes with it.
        g_cancellable_cancel(cancel);
        // Cancelling only asks; the callback still has to run on this context. 200 turns of at
        // most 10 ms sleep give it about 2 s more, on top of the bound.
        for (int turn = 0; turn < 200 && !made->done; ++turn)
            if (!g_main_context_iteration(context, FALSE))
                g_usleep(10'000);
        // The connection may have been made just before the cancel took hold. The caller is told
        // it was late, so nobody else would release it.
        if (made->done && made->connection)
            g_object_unref(made->connection);
    } else {
        // The reference passes to the caller.
        connection = made->connection;
    }
    // Left to the call where it has not ended yet.
    if (made->done)
        delete made;
    g_object_unref(cancel);
    // Undoes the push above on the same thread, and before this function's own reference to the
    // context goes.
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return connection;
}

} // namespace

// Gives the kept connection, which stays owned by the reader: callers must not unref it. A closed
// one is replaced in three steps: connect to the session bus, ask it for the accessibility bus's
// address, connect there. Each step has its own bound, so with 20 s the first call can spend
// nearly 60 s here before it is sent.
GDBusConnection* AccessibleReader::connection() {
    if (connection_ && !g_dbus_connection_is_closed(connection_))
        return connection_;
    // The member is emptied along with the unref, because the returns below can leave without a
    // new connection and the destructor would then unref the old one again.
    if (connection_)
        g_object_unref(std::exchange(connection_, nullptr));
    const std::string within = " found no answer in " + std::to_string(bound_.count()) + " ms";
    bool late = false;
    GDBusConnection* session = connectWithin(sessionBus_, bound_, late);
    // Only lateness marks the read as stalled. A refusal fails at once, so later calls may try
    // again at little cost.
    if (!session) {
        if (late)
            stalled_ = "connecting to the session bus " + sessionBus_ + within;
        return nullptr;
    }
    // The session bus starts the accessibility bus the first time a client asks where it is.
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(bound_.count()), nullptr, &error);
    // Needed only to learn the address, so it goes before either outcome is looked at.
    g_object_unref(session);
    if (error) {
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            stalled_ = "org.a11y.Bus.GetAddress of the session bus" + within;
        g_error_free(error);
    }
    if (!reply)
        return nullptr;
    const gchar* address = nullptr;
    // `address` points into `reply`, which therefore has to live until the connection and the
    // message below are done with it.
    g_variant_get(reply, "(&s)", &address);
    connection_ = connectWithin(address, bound_, late);
    if (!connection_ && late)
        stalled_ = std::string("connecting to the accessibility bus ") + address + within;
    g_variant_unref(reply);
    return connection_;
}

// Forgets only the timeout: the connection and the set of strict programs carry over from one read
// to the next.
void AccessibleReader::startRead() {
    stalled_.clear();
}

// The one place where requests for elements are sent. The reply belongs to the caller, who wraps
// it in `Reply`; `args` is used up whether the call is sent or not. Where `replyType` is given, a
// reply of another type becomes an error and thus null, so callers can unpack without checking.
GVariant* AccessibleReader::call(const Element& e, const char* interface, const char* method, GVariant* args,
                                 const char* replyType) {
    // After a call that found no answer, the read is over: each call after it would wait as long.
    GDBusConnection* c = stalled_.empty() ? connection() : nullptr;
    if (!c) {
        // New arguments are floating, and the call that would have taken them is not made: sinking
        // and then unreffing frees them.
        if (args)
            g_variant_unref(g_variant_ref_sink(args));
        return nullptr;
    }
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(c, e.bus.c_str(), e.path.c_str(), interface, method, args,
                                    replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                                    static_cast<gint>(bound_.count()), nullptr, &error);
    if (error) {
        // With this variable set, each failed call is printed to the error output, including the
        // ordinary refusals that otherwise leave no trace.
        if (std::getenv("TANDRO_READER_TRACE"))
            g_printerr("%s.%s of %s %s: %s\n", interface, method, e.bus.c_str(), e.path.c_str(),
                       error->message);
        // Only a timeout ends the read. Other errors, such as an element that has gone or an
        // interface it lacks, cost this one answer and the reading goes on.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            stalled_ = std::string(interface) + "." + method + " of " + e.bus + " " + e.path +
                       " found no answer in " + std::to_string(bound_.count()) + " ms";
        g_error_free(error);
    }
    return reply;
}

std::optional<std::size_t> AccessibleReader::cachedItems(const Element& root) {
    // The items' form has changed between versions of AT-SPI: only their count is read.
    Reply items(
        call({root.bus, "/org/a11y/atspi/cache"}, "org.a11y.atspi.Cache", "GetItems", nullptr, nullptr));
    // No reply type was asked for, so the shape is checked by hand: a tuple with one member, which
    // must be an array.
    if (!items || g_variant_n_children(items.v) != 1)
        return std::nullopt;
    Reply list(g_variant_get_child_value(items.v, 0));
    if (!g_variant_is_of_type(list.v, G_VARIANT_TYPE_ARRAY))
        return std::nullopt;
    return g_variant_n_children(list.v);
}

// Lists the registry's children and asks the bus itself which process owns each one's name. If a
// call times out midway, the roots found so far are still returned, so an answer here does not
// prove the list complete; `stalled()` does.
std::vector<AccessibleReader::Element> AccessibleReader::programs(pid_t pid) {
    startRead();
    std::vector<Element> out;
    Reply apps(call({kRegistry, kRoot}, kAccessible, "GetChildren", nullptr, "(a(so))"));
    if (!apps)
        return out;
    Reply list(g_variant_get_child_value(apps.v, 0));
    for (const Element& app : elementsOf(list.v)) {
        Reply owner(call({"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                         "GetConnectionUnixProcessID", g_variant_new("(s)", app.bus.c_str()), "(u)"));
        guint32 id = 0;
        if (owner)
            g_variant_get(owner.v, "(u)", &id);
        // A program that left between the two calls has no owner any more and is passed over.
        if (!owner || id != static_cast<guint32>(pid))
            continue;
        // A program becomes strict only when it names a toolkit other than Qt; one that does not
        // answer is treated like Qt.
        if (Reply kit{property(app, "org.a11y.atspi.Application", "ToolkitName")})
            if (!g_variant_is_of_type(kit.v, G_VARIANT_TYPE_STRING) ||
                std::string(g_variant_get_string(kit.v, nullptr)) != "Qt")
                strict_.insert(app.bus);
        out.push_back(app);
    }
    return out;
}

// None and an empty set mean opposite things to `readNode`: none lets it ask for any interface,
// while an empty set, also given when a strict program does not answer, makes it ask for no
// optional one.
std::optional<std::set<std::string>> AccessibleReader::interfaces(const Element& e) {
    if (!strict_.contains(e.bus))
        return std::nullopt;
    std::set<std::string> out;
    Reply reply(call(e, kAccessible, "GetInterfaces", nullptr, "(as)"));
    if (!reply)
        return out;
    GVariantIter* it = nullptr;
    g_variant_get(reply.v, "(as)", &it);
    for (const gchar* name = nullptr; g_variant_iter_next(it, "&s", &name);)
        out.insert(name);
    g_variant_iter_free(it);
    return out;
}

// None when the element did not answer, but an empty string when it answered with a number that
// has no name. The name is looked up locally, without a further call.
std::optional<std::string> AccessibleReader::role(const Element& e) {
    Reply reply(call(e, kAccessible, "GetRole", nullptr, "(u)"));
    if (!reply)
        return std::nullopt;
    guint32 r = 0;
    g_variant_get(reply.v, "(u)", &r);
    std::string out;
    if (gchar* n = atspi_role_get_name(static_cast<AtspiRole>(r))) {
        out = n;
        g_free(n);
    }
    return out;
}

// Unpacking the "v" gives a reference of its own, so the value outlives `reply`. A variant can
// hold any type, so callers check it before they read it.
GVariant* AccessibleReader::property(const Element& e, const char* interface, const char* name) {
    Reply reply(
        call(e, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name), "(v)"));
    GVariant* value = nullptr;
    if (reply)
        g_variant_get(reply.v, "(v)", &value);
    return value;
}

// An element without a name and one that did not answer both give an empty string.
std::string AccessibleReader::name(const Element& e) {
    Reply value(property(e, kAccessible, "Name"));
    return value && g_variant_is_of_type(value.v, G_VARIANT_TYPE_STRING)
               ? g_variant_get_string(value.v, nullptr)
               : std::string();
}

std::optional<std::vector<guint32>> AccessibleReader::states(const Element& e) {
    Reply reply(call(e, kAccessible, "GetState", nullptr, "(au)"));
    if (!reply)
        return std::nullopt;
    std::vector<guint32> words;
    GVariantIter* it = nullptr;
    g_variant_get(reply.v, "(au)", &it);
    for (guint32 w = 0; g_variant_iter_next(it, "u", &w);)
        words.push_back(w);
    g_variant_iter_free(it);
    return words;
}

// Empty for a leaf and for a failed call alike, which is why `readNode` looks at `stalled_` after
// asking.
std::vector<AccessibleReader::Element> AccessibleReader::children(const Element& e) {
    if (Reply all{call(e, kAccessible, "GetChildren", nullptr, "(a(so))")}) {
        Reply list(g_variant_get_child_value(all.v, 0));
        return elementsOf(list.v);
    }
    return {};
}

// False means that the read is over and unwinds the whole recursion. An element that merely did
// not answer gives true and a blank node, which the parent leaves out and `tree` turns into none.
bool AccessibleReader::readNode(const Element& e, int depth, AccessibleNode& node) {
    const auto r = role(e);
    if (!r)
        return stalled_.empty();
    node.role = *r;
    node.name = name(e);
    const auto kinds = interfaces(e);
    const auto has = [&kinds](const char* interface) { return !kinds || kinds->contains(interface); };
    // Without states the flags keep their defaults, and the text is not asked for either.
    if (const auto words = states(e)) {
        node.checked = hasState(*words, ATSPI_STATE_CHECKED);
        node.selected = hasState(*words, ATSPI_STATE_SELECTED);
        node.showing = hasState(*words, ATSPI_STATE_SHOWING);
        node.focused = hasState(*words, ATSPI_STATE_FOCUSED);
        // What a field holds (read only for fields: the text of every label would slow the reading).
        const bool field =
            hasState(*words, ATSPI_STATE_EDITABLE) || node.role == "text" || node.role == "entry";
        if (field && has("org.a11y.atspi.Text"))
            if (Reply count{property(e, "org.a11y.atspi.Text", "CharacterCount")}) {
                const gint n =
                    g_variant_is_of_type(count.v, G_VARIANT_TYPE_INT32) ? g_variant_get_int32(count.v) : 0;
                // A count that is missing, of another type or zero saves the second call. With a
                // count of 5 the request is for 0 to 5, the whole text.
                if (n > 0)
                    if (Reply text{
                            call(e, "org.a11y.atspi.Text", "GetText", g_variant_new("(ii)", 0, n), "(s)")}) {
                        const gchar* t = nullptr;
                        g_variant_get(text.v, "(&s)", &t);
                        node.text = t;
                    }
            }
    }
    // An element that is no component keeps no place.
    bool onScreen = false;
    if (has("org.a11y.atspi.Component"))
        if (Reply extents{
                call(e, "org.a11y.atspi.Component", "GetExtents", g_variant_new("(u)", 0U), "((iiii))")}) {
            g_variant_get(extents.v, "((iiii))", &node.x, &node.y, &node.width, &node.height);
            onScreen = true;
        }
    if (full_ && has("org.a11y.atspi.Component"))
        if (Reply extents{
                call(e, "org.a11y.atspi.Component", "GetExtents", g_variant_new("(u)", 1U), "((iiii))")}) {
            g_variant_get(extents.v, "((iiii))", &node.windowX, &node.windowY, &node.windowWidth,
                          &node.windowHeight);
            // True only when both the screen and the window extents were answered, so that the two
            // can be compared.
            node.placed = onScreen;
        }
    if (full_ && has("org.a11y.atspi.Action"))
        if (Reply all{call(e, "org.a11y.atspi.Action", "GetActions", nullptr, "(a(sss))")}) {
            GVariantIter* it = nullptr;
            // The actions keep the order of the reply, which is the order `press` counts its index
            // in.
            g_variant_get(all.v, "(a(sss))", &it);
            const gchar* action = nullptr;
            const gchar* description = nullptr;
            const gchar* keys = nullptr;
            while (g_variant_iter_next(it, "(&s&s&s)", &action, &description, &keys))
                node.actions.emplace_back(action);
            g_variant_iter_free(it);
        }
    // Fields read after the timeout would be blank rather than true, so the node is given up as a
    // whole.
    if (!stalled_.empty())
        return false;
    // The root is depth 0, so elements down to depth 81 are read, but the children of those at 81
    // are not asked for. This also ends the descent in a tree that leads back into itself.
    if (depth > 80)
        return true;
    std::vector<Element> kids = children(e);
    // Limits what one very long list can cost; children past the first 1000 are left out without
    // notice.
    if (kids.size() > 1000)
        kids.resize(1000);
    for (const Element& child : kids) {
        AccessibleNode c;
        if (!readNode(child, depth + 1, c))
            return false;
        // Drops the blank node of a child that went during the read. One with only a name, or only
        // a role, is kept.
        if (!c.role.empty() || !c.name.empty())
            node.children.push_back(std::move(c));
    }
    // `children` may itself have timed out and given an empty list, which must not pass for a
    // leaf.
    return stalled_.empty();
}

std::optional<AccessibleNode> AccessibleReader::tree(const Element& root) {
    AccessibleNode node;
    if (!readNode(root, 0, node) || node.role.empty())
        return std::nullopt;
    return node;
}

// Only the first match counts: if its tree cannot be read the answer is none, and later windows
// are not tried. An empty `start` matches the first child.
std::optional<AccessibleNode> AccessibleReader::windowTree(const Element& root, const std::string& start) {
    for (const Element& window : children(root))
        if (name(window).starts_with(start))
            return tree(window);
    return std::nullopt;
}

std::optional<AccessibleNode> AccessibleReader::fullTree(const Element& root) {
    // `readNode` looks at this flag for each element, so it has to hold for the whole read and be
    // cleared after it, or later `tree` calls would make the extra requests too.
    full_ = true;
    auto read = tree(root);
    full_ = false;
    return read;
}

// Zero also stands for a failed call, so loops over the count then simply do nothing.
gint AccessibleReader::childCount(const Element& e) {
    Reply count(property(e, kAccessible, "ChildCount"));
    return count && g_variant_is_of_type(count.v, G_VARIANT_TYPE_INT32) ? g_variant_get_int32(count.v) : 0;
}

std::optional<AccessibleReader::Element> AccessibleReader::childAt(const Element& e, gint index) {
    Reply child(call(e, kAccessible, "GetChildAtIndex", g_variant_new("(i)", index), "((so))"));
    if (!child)
        return std::nullopt;
    const gchar* bus = nullptr;
    const gchar* path = nullptr;
    g_variant_get(child.v, "((&s&o))", &bus, &path);
    // A child that went since the count is told as the null element.
    if (std::string(path) == "/org/a11y/atspi/null")
        return std::nullopt;
    return Element{bus, path};
}

// The role, name and states are asked for only to make the program answer; none is kept. A stop
// request is seen between children, so a call under way still runs to its reply or its bound, and
// the count so far is returned.
std::optional<int> AccessibleReader::walk(const Element& root, std::stop_token stop) {
    int read = 0;
    std::function<void(const Element&, int)> visit = [&](const Element& e, int depth) {
        // An element that gives no role is not counted, and nothing beneath it is visited.
        if (!role(e))
            return;
        (void)name(e);
        (void)states(e);
        ++read;
        const gint n = childCount(e);
        // The count is taken once: children added later are missed, and those that went come back
        // as none and are skipped. Unlike in `readNode`, elements at depth 80 are the deepest
        // visited.
        for (gint i = 0; i < n && i < 1000 && depth < 80 && stalled_.empty() && !stop.stop_requested(); ++i)
            if (const auto child = childAt(e, i))
                visit(*child, depth + 1);
    };
    visit(root, 0);
    if (!stalled_.empty())
        return std::nullopt;
    return read;
}

// Looks only at the direct children and stops at the first active one: one call for the count,
// then two for each window tried.
std::optional<AccessibleReader::Element> AccessibleReader::activeWindow(const Element& root) {
    const gint n = childCount(root);
    for (gint i = 0; i < n && i < 1000 && stalled_.empty(); ++i)
        if (const auto window = childAt(root, i))
            if (const auto words = states(*window); words && hasState(*words, ATSPI_STATE_ACTIVE))
                return window;
    return std::nullopt;
}

// Searches depth first, a parent before its children, so "first" means first in that order. None
// can also mean that a call timed out.
std::optional<AccessibleReader::Element>
AccessibleReader::findShowing(const Element& root, const std::string& role, const std::string& name) {
    std::function<std::optional<Element>(const Element&, int)> search =
        [&](const Element& e, int depth) -> std::optional<Element> {
        const auto r = this->role(e);
        if (!r)
            return std::nullopt;
        // The name is asked for only when the role fits, which saves a call on every other
        // element. A match that is not showing does not end the search: its children are still
        // looked through.
        if (*r == role && this->name(e) == name)
            if (const auto words = states(e); words && hasState(*words, ATSPI_STATE_SHOWING))
                return e;
        if (depth > 80 || !stalled_.empty())
            return std::nullopt;
        std::vector<Element> kids = children(e);
        for (std::size_t i = 0; i < kids.size() && i < 1000 && stalled_.empty(); ++i)
            if (auto found = search(kids[i], depth + 1))
                return found;
        return std::nullopt;
    };
    return search(root, 0);
}

bool AccessibleReader::listenTo(const std::string& event) {
    Reply done(call({kRegistry, "/org/a11y/atspi/registry"}, kRegistry, "RegisterEvent",
                    g_variant_new("(s@ass)", event.c_str(), g_variant_new_strv(nullptr, 0), ""), "()"));
    // The reply carries no value, so its arrival is the whole answer.
    return static_cast<bool>(done);
}

// After a timeout this returns false without reaching the element, until a new read starts.
bool AccessibleReader::press(const Element& element, const std::string& action) {
    int index = 0;
    // Without a name, index 0 is run and the list is not asked for. With the actions "Toggle" and
    // "Press", asking for "Press" gives index 1.
    if (!action.empty()) {
        Reply all(call(element, "org.a11y.atspi.Action", "GetActions", nullptr, "(a(sss))"));
        if (!all)
            return false;
        GVariantIter* it = nullptr;
        g_variant_get(all.v, "(a(sss))", &it);
        // -1 means not found; the loop stops at the first action of that name, so a duplicate
        // further on is not used.
        index = -1;
        const gchar* name = nullptr;
        for (int i = 0; index < 0 && g_variant_iter_next(it, "(&s&s&s)", &name, nullptr, nullptr); ++i)
            if (action == name)
                index = i;
        g_variant_iter_free(it);
        if (index < 0)
            return false;
    }
    Reply done(call(element, "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", index), "(b)"));
    gboolean took = FALSE;
    if (done)
        g_variant_get(done.v, "(b)", &took);
    return took;
}

std::optional<double> AccessibleReader::value(const Element& element, const char* which) {
    Reply reply(call(element, "org.freedesktop.DBus.Properties", "Get",
                     g_variant_new("(ss)", "org.a11y.atspi.Value", which), "(v)"));
    if (!reply)
        return std::nullopt;
    GVariant* v = nullptr;
    g_variant_get(reply.v, "(v)", &v);
    std::optional<double> out;
    // Only a double counts as a number here; a value of another type gives none.
    if (g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE))
        out = g_variant_get_double(v);
    g_variant_unref(v);
    return out;
}

// True says that the program answered without an error, not which number it now holds; `value`
// reads that back.
bool AccessibleReader::setValue(const Element& element, double value) {
    Reply done(call(
        element, "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.atspi.Value", "CurrentValue", g_variant_new_double(value)), "()"));
    return static_cast<bool>(done);
}

} // namespace tandro::test
