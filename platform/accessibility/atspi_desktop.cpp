#include "platform/accessibility/accessible_desktop.hpp"

#include "base/async/blocking.hpp"
#include "platform/accessibility/owner_thread.hpp"
#include "platform/accessibility/toolkit_bridges.hpp"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace tandro::platform {

namespace {

constexpr gint kReadLimitMs = 250;
constexpr gint kLookupLimitMs = 1000;
constexpr gint kSwitchLimitMs = 500;

/// The one thread that calls libatspi, which is not thread-safe. A caller waits a bound of its own for the
/// answer: libatspi dispatches the signals that come while it waits for a reply, and one of its own handlers
/// then calls again and waits for ever for the dispatch it is inside. Past the bound the caller is answered
/// "could not read"; a thread that has made no call for the whole bound is left behind for a new one. The
/// per-call limits and the jobs' budget keep every live job far inside the bound. It lives as long as the
/// process.
OwnerThread& owner() {
    static auto* thread = new OwnerThread(std::chrono::seconds(10));
    return *thread;
}

/// Makes one library call (owner thread only). A thread left behind makes none, and once back from the one
/// it was stuck in runs none of its job's code after it: its job ends there, what the call answered not
/// freed (freeing it is a call too). The interface getters and a state set's `contains` are calls too:
/// without a cache they ask the program.
template <class F, class... A> auto call(F f, A&&... args) {
    OwnerThread::gate();
    if constexpr (std::is_void_v<std::invoke_result_t<F, A...>>) {
        f(std::forward<A>(args)...);
        OwnerThread::gate();
    } else {
        auto answer = f(std::forward<A>(args)...);
        OwnerThread::gate();
        return answer;
    }
}

/// The job's answer, or `fallback` when it could not be read in time.
template <class F, class R> R readOr(F fn, R fallback) {
    auto answer = owner().run(std::move(fn));
    return answer ? std::move(*answer) : std::move(fallback);
}

/// For an element's reads, where what could not be read is absent: the job's answer, or nothing (none,
/// false, empty) when it could not be read in time.
template <class F> auto ask(F fn) -> decltype(fn()) {
    return readOr(std::move(fn), decltype(fn()){});
}

/// The limit the window lookup and the probe raise for the calls they make; a thread's own, so that one
/// left behind cannot set it back under the next.
thread_local gint raisedLimitMs = 0;

/// Every call of an element's is limited to a quarter of a second, unless a lookup raised the limit. A
/// thread left behind touches the library's setting no more.
void readLimit() {
    if (OwnerThread::alive()) {
        atspi_set_timeout(raisedLimitMs ? raisedLimitMs : kReadLimitMs, 1000);
    }
}

/// A second for the calls made while it lives (owner thread only).
struct Raised {
    Raised() {
        raisedLimitMs = kLookupLimitMs;
        readLimit();
    }
    ~Raised() {
        raisedLimitMs = 0;
        readLimit();
    }
};

/// Frees a call's error, if it set one; whether it did.
bool dropError(GError*& error) {
    if (!error) {
        return false;
    }
    g_error_free(error);
    error = nullptr;
    return true;
}

/// Owns one GObject reference.
template <class T> struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* object) : p(object) {}
    Ref(Ref&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        std::swap(p, other.p);
        return *this;
    }
    ~Ref() {
        if (p) {
            // Dropped on the library's own thread.
            owner().post([object = static_cast<gpointer>(p)] { call(g_object_unref, object); });
        }
    }
    explicit operator bool() const { return p != nullptr; }
};

/// Whether the object's program answers a call (owner thread only): a program that did not answer in time
/// tells no interface and no child either, as one that has none.
bool answering(AtspiAccessible* object) {
    GError* error = nullptr;
    const gint count = call(atspi_accessible_get_child_count, object, &error);
    return !dropError(error) && count >= 0;
}

std::optional<std::string> taken(gchar* text, GError* error) {
    dropError(error);
    if (!text) {
        return std::nullopt;
    }
    std::string out(text);
    g_free(text);
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::string roleName(AtspiRole role) {
    switch (role) {
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_FILE_CHOOSER:
        return "AXWindow";
    case ATSPI_ROLE_PUSH_BUTTON:
        return "AXButton";
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
        return "AXCheckBox";
    case ATSPI_ROLE_RADIO_BUTTON:
        return "AXRadioButton";
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return "AXMenuButton";
    case ATSPI_ROLE_COMBO_BOX:
        return "AXComboBox";
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_SPIN_BUTTON:
        return "AXTextField";
    case ATSPI_ROLE_PASSWORD_TEXT:
        return "AXSecureTextField";
    case ATSPI_ROLE_TEXT:
        return "AXTextArea";
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
        return "AXStaticText";
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_ICON:
        return "AXImage";
    case ATSPI_ROLE_LINK:
        return "AXLink";
    case ATSPI_ROLE_HEADING:
        return "AXHeading";
    case ATSPI_ROLE_TABLE_CELL:
        return "AXCell";
    case ATSPI_ROLE_TABLE:
        return "AXTable";
    case ATSPI_ROLE_TREE:
    case ATSPI_ROLE_TREE_TABLE:
        return "AXOutline";
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
        return "AXList";
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
        return "AXMenu";
    case ATSPI_ROLE_MENU_BAR:
        return "AXMenuBar";
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
        return "AXMenuItem";
    case ATSPI_ROLE_PAGE_TAB:
        return "AXTab";
    case ATSPI_ROLE_PAGE_TAB_LIST:
        return "AXTabGroup";
    case ATSPI_ROLE_SCROLL_BAR:
        return "AXScrollBar";
    case ATSPI_ROLE_TOOL_BAR:
        return "AXToolbar";
    case ATSPI_ROLE_DOCUMENT_WEB:
        return "AXWebArea";
    case ATSPI_ROLE_APPLICATION:
        return "AXApplication";
    case ATSPI_ROLE_ALERT:
        return "AXWindow";
    case ATSPI_ROLE_SLIDER:
        return "AXSlider";
    case ATSPI_ROLE_COLOR_CHOOSER:
        return "AXColorWell";
    case ATSPI_ROLE_DATE_EDITOR:
        return "AXDateField";
    case ATSPI_ROLE_TABLE_ROW:
        return "AXRow";
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_FORM:
        return "AXGroup";
    default:
        return "AXUnknown";
    }
}

std::optional<std::string> subroleName(AtspiRole role) {
    switch (role) {
    case ATSPI_ROLE_PASSWORD_TEXT:
        return "AXSecureTextField";
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_FILE_CHOOSER:
    case ATSPI_ROLE_ALERT:
        return "AXDialog";
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
        return "AXStandardWindow";
    default:
        return std::nullopt;
    }
}

/// The readers' action names for the toolkits' own.
std::optional<std::string> actionName(std::string_view name) {
    if (name == "click" || name == "press" || name == "activate" || name == "toggle" || name == "jump" ||
        name == "Press" || name == "Toggle") {
        return std::string("AXPress");
    }
    if (name == "showMenu" || name == "show menu" || name == "ShowMenu" || name == "popup") {
        return std::string("AXShowMenu");
    }
    if (name == "increment" || name == "Increase") {
        return std::string("AXIncrement");
    }
    if (name == "decrement" || name == "Decrease") {
        return std::string("AXDecrement");
    }
    return std::nullopt;
}

class AtspiElement final : public AccessibleElement, public std::enable_shared_from_this<AtspiElement> {
public:
    explicit AtspiElement(Ref<AtspiAccessible> a) : a_(std::move(a)) {}

    std::string role() override { return readRole().value_or(roleName(ATSPI_ROLE_INVALID)); }
    std::optional<std::string> readRole() override {
        return ask([this, self = shared_from_this()]() -> std::optional<std::string> {
            if (!role_) {
                readLimit();
                GError* error = nullptr;
                const AtspiRole read = call(atspi_accessible_get_role, a_.p, &error);
                // Not kept: a program that did not answer this time may answer the next.
                if (dropError(error)) {
                    return std::nullopt;
                }
                if (read == ATSPI_ROLE_INVALID) {
                    return roleName(read);
                }
                rawRole_ = read;
                role_ = roleName(rawRole_);
                // A text of one line is a field.
                if (rawRole_ == ATSPI_ROLE_TEXT) {
                    Ref<AtspiStateSet> states(call(atspi_accessible_get_state_set, a_.p));
                    if (states && call(atspi_state_set_contains, states.p, ATSPI_STATE_SINGLE_LINE)) {
                        role_ = "AXTextField";
                    }
                }
            }
            return *role_;
        });
    }
    std::optional<std::string> subrole() override {
        // Read on the owner's thread, where the role is kept: a late role read may still be writing it.
        return ask([this, self = shared_from_this()] {
            role();
            return subroleName(rawRole_);
        });
    }
    std::optional<std::string> name() override { return ownText(atspi_accessible_get_name); }
    std::optional<std::string> description() override { return ownText(atspi_accessible_get_description); }
    std::optional<std::string> identifier() override { return ownText(atspi_accessible_get_accessible_id); }
    std::optional<std::string> placeholder() override {
        return ask([this, self = shared_from_this()] { return attribute("placeholder-text"); });
    }
    std::optional<std::string> help() override { return std::nullopt; }
    std::optional<std::string> value() override {
        return fromText([this](Ref<AtspiText>& text) -> std::optional<std::string> {
            if (!text) {
                Ref<AtspiValue> number(call(atspi_accessible_get_value_iface, a_.p));
                if (!number) {
                    return std::nullopt;
                }
                GError* error = nullptr;
                const double current = call(atspi_value_get_current_value, number.p, &error);
                if (dropError(error)) {
                    return std::nullopt;
                }
                std::string out = std::to_string(current);
                out.erase(out.find_last_not_of('0') + 1);
                if (!out.empty() && out.back() == '.') {
                    out.pop_back();
                }
                return out;
            }
            GError* error = nullptr;
            const gint count = call(atspi_text_get_character_count, text.p, &error);
            if (dropError(error)) {
                return std::nullopt;
            }
            gchar* content = call(atspi_text_get_text, text.p, 0, std::min<gint>(count, 4096), &error);
            return taken(content, error);
        });
    }
    bool focused() override { return state(ElementState::focused).value_or(false); }
    bool active() override { return state(ElementState::active).value_or(false); }
    std::optional<bool> state(ElementState which) override {
        const AtspiStateType wanted =
            which == ElementState::focused ? ATSPI_STATE_FOCUSED : ATSPI_STATE_ACTIVE;
        return ask([this, self = shared_from_this(), wanted]() -> std::optional<bool> {
            readLimit();
            Ref<AtspiStateSet> states(call(atspi_accessible_get_state_set, a_.p));
            if (!states) {
                return std::nullopt;
            }
            if (call(atspi_state_set_contains, states.p, ATSPI_STATE_DEFUNCT)) {
                // Defunct is also what libatspi makes of a state set it could not read.
                const auto isGone = gone();
                if (!isGone) {
                    return std::nullopt;
                }
                return false;
            }
            return call(atspi_state_set_contains, states.p, wanted) == TRUE;
        });
    }
    std::optional<bool> enabled() override {
        return ask([this, self = shared_from_this()]() -> std::optional<bool> {
            readLimit();
            Ref<AtspiStateSet> states(call(atspi_accessible_get_state_set, a_.p));
            // Defunct is also what libatspi makes of a state set it could not read: not "disabled".
            if (!states || call(atspi_state_set_contains, states.p, ATSPI_STATE_DEFUNCT)) {
                return std::nullopt;
            }
            return call(atspi_state_set_contains, states.p, ATSPI_STATE_ENABLED) ||
                   call(atspi_state_set_contains, states.p, ATSPI_STATE_SENSITIVE);
        });
    }
    std::optional<std::string> documentUrl() override {
        return ask([this, self = shared_from_this()]() -> std::optional<std::string> {
            readLimit();
            Ref<AtspiDocument> document(call(atspi_accessible_get_document_iface, a_.p));
            if (!document) {
                return std::nullopt;
            }
            GError* error = nullptr;
            gchar* url = call(atspi_document_get_document_attribute_value, document.p,
                              const_cast<gchar*>("DocURL"), &error);
            return taken(url, error);
        });
    }
    std::optional<ScreenRect> extents() override {
        return ask([this, self = shared_from_this()]() -> std::optional<ScreenRect> {
            readLimit();
            Ref<AtspiComponent> component(call(atspi_accessible_get_component_iface, a_.p));
            if (!component) {
                return std::nullopt;
            }
            GError* error = nullptr;
            AtspiRect* r = call(atspi_component_get_extents, component.p, ATSPI_COORD_TYPE_SCREEN, &error);
            dropError(error);
            if (!r) {
                return std::nullopt;
            }
            const ScreenRect bounds{static_cast<double>(r->x), static_cast<double>(r->y),
                                    static_cast<double>(r->width), static_cast<double>(r->height)};
            g_free(r);
            if (bounds.width <= 0 || bounds.height <= 0) {
                return std::nullopt;
            }
            return bounds;
        });
    }
    std::vector<std::shared_ptr<AccessibleElement>> children(std::size_t limit) override {
        return ask([self = shared_from_this(), limit] {
            readLimit();
            return self->walkChildren(limit).read;
        });
    }
    std::optional<std::vector<std::shared_ptr<AccessibleElement>>> readChildren(std::size_t limit) override {
        return ask([self = shared_from_this(),
                    limit]() -> std::optional<std::vector<std::shared_ptr<AccessibleElement>>> {
            readLimit();
            auto walk = self->walkChildren(limit);
            if (!walk.whole) {
                return std::nullopt;
            }
            return std::move(walk.read);
        });
    }

    struct Walk {
        std::vector<std::shared_ptr<AccessibleElement>> read;
        /// Every child up to the limit was read.
        bool whole = false;
    };
    /// The children, read on the owner's thread up to the first that cannot be read (a program that does
    /// not answer one will not answer the next) or the end of the job's budget.
    Walk walkChildren(std::size_t limit) {
        Walk walk;
        GError* error = nullptr;
        // A call that timed out answers -1 or null, without an error.
        const gint count = call(atspi_accessible_get_child_count, a_.p, &error);
        if (dropError(error) || count < 0) {
            return walk;
        }
        for (gint i = 0; i < count && walk.read.size() < limit; ++i) {
            if (!OwnerThread::more()) {
                return walk;
            }
            AtspiAccessible* child = call(atspi_accessible_get_child_at_index, a_.p, i, &error);
            if (dropError(error) || !child) {
                if (child) {
                    call(g_object_unref, child);
                }
                return walk;
            }
            walk.read.push_back(std::make_shared<AtspiElement>(Ref<AtspiAccessible>(child)));
        }
        walk.whole = true;
        return walk;
    }

    std::int32_t pid() override {
        return ask([this, self = shared_from_this()] {
            readLimit();
            GError* error = nullptr;
            const guint id = call(atspi_accessible_get_process_id, a_.p, &error);
            if (dropError(error)) {
                return std::int32_t{0};
            }
            return static_cast<std::int32_t>(id);
        });
    }
    std::shared_ptr<AccessibleElement> parent() override { return readParent().value_or(nullptr); }
    std::optional<std::shared_ptr<AccessibleElement>> readParent() override {
        return ask([this, self = shared_from_this()]() -> std::optional<std::shared_ptr<AccessibleElement>> {
            readLimit();
            GError* error = nullptr;
            AtspiAccessible* up = call(atspi_accessible_get_parent, a_.p, &error);
            Ref<AtspiAccessible> held(up);
            if (dropError(error)) {
                return std::nullopt;
            }
            if (!up) {
                return std::shared_ptr<AccessibleElement>{};
            }
            GError* roleError = nullptr;
            const AtspiRole above = call(atspi_accessible_get_role, up, &roleError);
            if (dropError(roleError)) {
                return std::nullopt;
            }
            // The desktop itself is no element of a program.
            if (above == ATSPI_ROLE_DESKTOP_FRAME) {
                return std::shared_ptr<AccessibleElement>{};
            }
            return std::shared_ptr<AccessibleElement>(std::make_shared<AtspiElement>(std::move(held)));
        });
    }
    bool exists() override {
        // Not read in time is no answer that it is gone.
        return readOr(
            [this, self = shared_from_this()] {
                readLimit();
                const auto isGone = gone();
                if (!isGone) {
                    return true;
                }
                if (*isGone) {
                    return false;
                }
                // Asked of a program that answers: libatspi also says "defunct" for a state set it could
                // not read.
                Ref<AtspiStateSet> states(call(atspi_accessible_get_state_set, a_.p));
                return !(states && call(atspi_state_set_contains, states.p, ATSPI_STATE_DEFUNCT));
            },
            true);
    }
    std::optional<std::string> selectedText() override {
        return fromText([](Ref<AtspiText>& text) -> std::optional<std::string> {
            if (!text) {
                return std::nullopt;
            }
            GError* error = nullptr;
            if (call(atspi_text_get_n_selections, text.p, &error) < 1) {
                dropError(error);
                return std::nullopt;
            }
            AtspiRange* range = call(atspi_text_get_selection, text.p, 0, &error);
            dropError(error);
            error = nullptr;
            if (!range) {
                return std::nullopt;
            }
            const gint from = range->start_offset;
            const gint to = range->end_offset;
            g_free(range);
            if (to <= from) {
                return std::nullopt;
            }
            gchar* content = call(atspi_text_get_text, text.p, from, to, &error);
            return taken(content, error);
        });
    }
    std::shared_ptr<AccessibleElement> elementAt(ScreenPoint p) override {
        return readElementAt(p).value_or(nullptr);
    }
    std::optional<std::shared_ptr<AccessibleElement>> readElementAt(ScreenPoint p) override {
        return ask(
            [this, self = shared_from_this(), p]() -> std::optional<std::shared_ptr<AccessibleElement>> {
                readLimit();
                std::shared_ptr<AccessibleElement> found = shared_from_this();
                AtspiAccessible* at = a_.p;
                Ref<AtspiAccessible> held;
                // The descent ends where no deeper child is told, so whether the program answers is asked
                // there.
                for (int depth = 0; depth < 32; ++depth) {
                    if (!OwnerThread::more()) {
                        return std::nullopt;
                    }
                    Ref<AtspiComponent> component(call(atspi_accessible_get_component_iface, at));
                    if (!component) {
                        if (!answering(at)) {
                            return std::nullopt;
                        }
                        break;
                    }
                    GError* error = nullptr;
                    AtspiAccessible* child =
                        call(atspi_component_get_accessible_at_point, component.p, static_cast<gint>(p.x),
                             static_cast<gint>(p.y), ATSPI_COORD_TYPE_SCREEN, &error);
                    if (dropError(error)) {
                        if (child) {
                            call(g_object_unref, child);
                        }
                        return std::nullopt;
                    }
                    if (child == at) {
                        call(g_object_unref, child);
                        break;
                    }
                    if (!child) {
                        if (!answering(at)) {
                            return std::nullopt;
                        }
                        break;
                    }
                    held = Ref<AtspiAccessible>(child);
                    at = child;
                    found = std::make_shared<AtspiElement>(
                        Ref<AtspiAccessible>(static_cast<AtspiAccessible*>(call(g_object_ref, child))));
                }
                return found;
            });
    }
    std::vector<std::string> actions() override {
        return ask([this, self = shared_from_this()] {
            readLimit();
            std::vector<std::string> out;
            const auto add = [&](const std::string& name) {
                if (std::find(out.begin(), out.end(), name) == out.end()) {
                    out.push_back(name);
                }
            };
            for (const auto& [index, name] : toolkitActions().value_or(ToolkitActions{})) {
                if (auto ax = actionName(name)) {
                    add(*ax);
                }
            }
            if (Ref<AtspiValue> number(call(atspi_accessible_get_value_iface, a_.p)); number) {
                add("AXIncrement");
                add("AXDecrement");
            }
            return out;
        });
    }
    bool perform(std::string_view action) override { return act(action).value_or(false); }
    std::optional<bool> act(std::string_view action) override {
        const std::string wanted(action);
        return ask([this, self = shared_from_this(), wanted]() -> std::optional<bool> {
            readLimit();
            const auto offered = toolkitActions();
            if (!offered) {
                return std::nullopt;
            }
            for (const auto& [index, name] : *offered) {
                if (actionName(name) == wanted) {
                    Ref<AtspiAction> iface(call(atspi_accessible_get_action_iface, a_.p));
                    GError* error = nullptr;
                    const gboolean ok = iface && call(atspi_action_do_action, iface.p, index, &error);
                    // An action not answered in time may yet be done: not told refused.
                    if (dropError(error)) {
                        return std::nullopt;
                    }
                    return ok == TRUE;
                }
            }
            if (wanted == "AXIncrement" || wanted == "AXDecrement") {
                Ref<AtspiValue> number(call(atspi_accessible_get_value_iface, a_.p));
                if (!number) {
                    return false;
                }
                GError* error = nullptr;
                const double current = call(atspi_value_get_current_value, number.p, &error);
                double step = call(atspi_value_get_minimum_increment, number.p, &error);
                if (dropError(error)) {
                    return false;
                }
                if (!(step > 0)) {
                    step = 1;
                }
                const gboolean ok = call(atspi_value_set_current_value, number.p,
                                         wanted == "AXIncrement" ? current + step : current - step, &error);
                dropError(error);
                return ok == TRUE;
            }
            return false;
        });
    }
    bool valueSettable() override {
        if (role() == "AXSecureTextField") {
            return hasState(ATSPI_STATE_EDITABLE);
        }
        return ask([this, self = shared_from_this()] {
            readLimit();
            Ref<AtspiEditableText> editable(call(atspi_accessible_get_editable_text_iface, a_.p));
            if (editable) {
                Ref<AtspiStateSet> states(call(atspi_accessible_get_state_set, a_.p));
                return states && call(atspi_state_set_contains, states.p, ATSPI_STATE_EDITABLE);
            }
            Ref<AtspiValue> number(call(atspi_accessible_get_value_iface, a_.p));
            return static_cast<bool>(number);
        });
    }
    bool setValue(std::string_view text) override {
        const std::string value(text);
        return ask([this, self = shared_from_this(), value] {
            readLimit();
            GError* error = nullptr;
            if (Ref<AtspiEditableText> editable(call(atspi_accessible_get_editable_text_iface, a_.p));
                editable) {
                const gboolean ok =
                    call(atspi_editable_text_set_text_contents, editable.p, value.c_str(), &error);
                dropError(error);
                return ok == TRUE;
            }
            if (Ref<AtspiValue> number(call(atspi_accessible_get_value_iface, a_.p)); number) {
                char* end = nullptr;
                const double parsed = std::strtod(value.c_str(), &end);
                if (end == value.c_str() || *end != '\0') {
                    return false;
                }
                const gboolean ok = call(atspi_value_set_current_value, number.p, parsed, &error);
                dropError(error);
                return ok == TRUE;
            }
            return false;
        });
    }
    bool setFocused() override {
        return ask([this, self = shared_from_this()] {
            readLimit();
            Ref<AtspiComponent> component(call(atspi_accessible_get_component_iface, a_.p));
            if (!component) {
                return false;
            }
            GError* error = nullptr;
            const gboolean ok = call(atspi_component_grab_focus, component.p, &error);
            dropError(error);
            return ok == TRUE;
        });
    }

    AtspiAccessible* raw() const { return a_.p; }

private:
    /// One of the element's own texts, read with `get` on the owner's thread.
    std::optional<std::string> ownText(gchar* (*get)(AtspiAccessible*, GError**)) {
        return ask([this, self = shared_from_this(), get] {
            readLimit();
            GError* error = nullptr;
            gchar* text = call(get, a_.p, &error);
            return taken(text, error);
        });
    }
    /// What `read` makes of the element's text interface (none when it has none), on the owner's thread. A
    /// password field's text is never read.
    template <class Read> std::optional<std::string> fromText(Read read) {
        if (role() == "AXSecureTextField") {
            return std::nullopt;
        }
        return ask([this, self = shared_from_this(), read] {
            readLimit();
            Ref<AtspiText> text(call(atspi_accessible_get_text_iface, a_.p));
            return read(text);
        });
    }
    using ToolkitActions = std::vector<std::pair<gint, std::string>>;
    /// The toolkit's actions by index; none when they could not all be read (owner thread only).
    std::optional<ToolkitActions> toolkitActions() {
        ToolkitActions out;
        Ref<AtspiAction> iface(call(atspi_accessible_get_action_iface, a_.p));
        if (!iface) {
            if (!answering(a_.p)) {
                return std::nullopt;
            }
            return out;
        }
        GError* error = nullptr;
        const gint n = call(atspi_action_get_n_actions, iface.p, &error);
        if (dropError(error) || n < 0) {
            return std::nullopt;
        }
        for (gint i = 0; i < n && i < 16; ++i) {
            if (!OwnerThread::more()) {
                return std::nullopt;
            }
            error = nullptr;
            gchar* name = call(atspi_action_get_name, iface.p, i, &error);
            if (error) {
                g_free(name);
                dropError(error);
                return std::nullopt;
            }
            if (auto text = taken(name, nullptr)) {
                out.emplace_back(i, *text);
            }
        }
        return out;
    }
    /// Whether it answers that it is gone: a role read answered that the object or its program no longer
    /// exists, or an invalid role. None when it did not answer (owner thread only).
    std::optional<bool> gone() {
        GError* error = nullptr;
        const AtspiRole r = call(atspi_accessible_get_role, a_.p, &error);
        if (error) {
            // Only an answer that the object or its program is gone means it is; a slow one does not.
            const std::string_view message(error->message ? error->message : "");
            const bool said = message.find("nknown") != std::string_view::npos ||
                              message.find("no longer exists") != std::string_view::npos;
            dropError(error);
            if (!said) {
                return std::nullopt;
            }
            return true;
        }
        return r == ATSPI_ROLE_INVALID;
    }
    bool hasState(AtspiStateType state) {
        return ask([this, self = shared_from_this(), state] {
            readLimit();
            Ref<AtspiStateSet> states(call(atspi_accessible_get_state_set, a_.p));
            return states && call(atspi_state_set_contains, states.p, state);
        });
    }
    std::optional<std::string> attribute(const char* key) {
        readLimit();
        GError* error = nullptr;
        GHashTable* table = call(atspi_accessible_get_attributes, a_.p, &error);
        dropError(error);
        if (!table) {
            return std::nullopt;
        }
        std::optional<std::string> out;
        if (const auto* value = static_cast<const gchar*>(g_hash_table_lookup(table, key)); value && *value) {
            out = value;
        }
        g_hash_table_unref(table);
        return out;
    }

    Ref<AtspiAccessible> a_;
    std::optional<std::string> role_;
    AtspiRole rawRole_ = ATSPI_ROLE_INVALID;
};

/// Starts the library once for the process; whether it is up and a desktop is there (owner thread only).
bool libraryStarted() {
    static bool tried = false;
    static bool started = false;
    // The library's own main context. Its bus connections are dispatched on the default one otherwise, which
    // the program's main thread runs (Qt's event dispatcher is GLib's): a second thread in libatspi.
    static GMainContext* context = nullptr;
    // libatspi has one connection for the process, which GTK's accessibility bridge takes too where it runs
    // in the program: moved to this thread's context, the bridge's calls would run here, beside GTK on the
    // main thread. The reader then reads nothing.
    if (atspiConnectionShared()) {
        return false;
    }
    if (!tried) {
        tried = true;
        started = call(atspi_init) <= 1;
        if (started) {
            context = g_main_context_new();
            call(atspi_set_main_context, context);
            readLimit();
        }
    }
    if (!started) {
        return false;
    }
    // What came in between two jobs (the library's deferred events), a little at a time.
    for (int i = 0; i < 16 && call(g_main_context_iteration, context, FALSE); ++i) {
    }
    Ref<AtspiAccessible> desktop(call(atspi_get_desktop, 0));
    return static_cast<bool>(desktop);
}

/// Visits the applications on the bus with their process ids until `visit` answers true (owner thread
/// only). False when the list could not be read through: a call failed or the job's budget ran out.
template <class F> bool forEachApp(F visit) {
    if (!libraryStarted()) {
        return true;
    }
    Raised limit;
    Ref<AtspiAccessible> desktop(call(atspi_get_desktop, 0));
    if (!desktop) {
        return true;
    }
    GError* error = nullptr;
    // A call that timed out answers -1 or null, without an error.
    const gint apps = call(atspi_accessible_get_child_count, desktop.p, &error);
    if (dropError(error) || apps < 0) {
        return false;
    }
    for (gint i = 0; i < apps; ++i) {
        if (!OwnerThread::more()) {
            return false;
        }
        Ref<AtspiAccessible> app(call(atspi_accessible_get_child_at_index, desktop.p, i, &error));
        if (dropError(error)) {
            return false;
        }
        if (!app) {
            continue;
        }
        const guint appPid = call(atspi_accessible_get_process_id, app.p, &error);
        if (dropError(error) || appPid == static_cast<guint>(-1)) {
            return false;
        }
        if (visit(app.p, static_cast<std::int32_t>(appPid))) {
            return true;
        }
    }
    return true;
}

/// The application element of a process: null when it is not on the bus, none when the bus could not be
/// read.
std::optional<std::shared_ptr<AtspiElement>> appElement(std::int32_t pid) {
    auto found = owner().run([pid]() -> std::optional<std::shared_ptr<AtspiElement>> {
        std::shared_ptr<AtspiElement> app;
        const bool read = forEachApp([&](AtspiAccessible* each, std::int32_t eachPid) {
            if (eachPid != pid) {
                return false;
            }
            // Fresh answers every time: the tree of another program changes under a cache.
            call(atspi_accessible_set_cache_mask, each, ATSPI_CACHE_NONE);
            app = std::make_shared<AtspiElement>(
                Ref<AtspiAccessible>(static_cast<AtspiAccessible*>(call(g_object_ref, each))));
            return true;
        });
        if (!app && !read) {
            return std::nullopt;
        }
        return app;
    });
    return found ? std::move(*found) : std::nullopt;
}

class AtspiDesktop final : public AccessibleDesktop {
public:
    std::optional<bool> available() override {
        rt::assertBlockingAllowed("the accessibility bus");
        return owner().run([] { return libraryStarted(); });
    }

    std::optional<std::vector<std::shared_ptr<AccessibleElement>>> windows(std::int32_t pid) override {
        rt::assertBlockingAllowed("the accessibility bus");
        const auto app = appElement(pid);
        if (!app) {
            return std::nullopt;
        }
        if (!*app) {
            return std::vector<std::shared_ptr<AccessibleElement>>{};
        }
        auto windows =
            owner().run([app = *app]() -> std::optional<std::vector<std::shared_ptr<AccessibleElement>>> {
                Raised limit;
                auto walk = app->walkChildren(64);
                // Some of them are not all of them: the one in front may be among those not read.
                if (!walk.whole) {
                    return std::nullopt;
                }
                return std::move(walk.read);
            });
        return windows ? std::move(*windows) : std::nullopt;
    }

    std::optional<std::vector<std::int32_t>> applications() override {
        rt::assertBlockingAllowed("the accessibility bus");
        auto apps = owner().run([]() -> std::optional<std::vector<std::int32_t>> {
            std::vector<std::int32_t> out;
            const bool read = forEachApp([&](AtspiAccessible*, std::int32_t pid) {
                out.push_back(pid);
                return false;
            });
            if (!read) {
                return std::nullopt;
            }
            return out;
        });
        return apps ? std::move(*apps) : std::nullopt;
    }

    std::optional<std::shared_ptr<AccessibleElement>> application(std::int32_t pid) override {
        rt::assertBlockingAllowed("the accessibility bus");
        auto app = appElement(pid);
        if (!app) {
            return std::nullopt;
        }
        return std::shared_ptr<AccessibleElement>(std::move(*app));
    }

    AccessibleProbe probe(std::int32_t pid) override {
        rt::assertBlockingAllowed("the accessibility bus");
        const auto app = appElement(pid);
        if (!app) {
            return AccessibleProbe::unanswered;
        }
        if (!*app) {
            return AccessibleProbe::notRegistered;
        }
        return readOr(
            [app = *app] {
                Raised limit;
                GError* error = nullptr;
                const AtspiRole role = call(atspi_accessible_get_role, app->raw(), &error);
                const bool failed = dropError(error) || role == ATSPI_ROLE_INVALID;
                return failed ? AccessibleProbe::unanswered : AccessibleProbe::answered;
            },
            AccessibleProbe::unanswered);
    }

    std::optional<bool> switchOn(AccessibleSwitch which) override {
        rt::assertBlockingAllowed("the accessibility bus");
        GDBusConnection* bus = sessionBus();
        if (!bus) {
            return std::nullopt;
        }
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.a11y.Status", property(which)), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NONE, kSwitchLimitMs, nullptr, &error);
        dropError(error);
        if (!reply) {
            return std::nullopt;
        }
        GVariant* inner = nullptr;
        g_variant_get(reply, "(v)", &inner);
        std::optional<bool> out;
        if (inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN)) {
            out = g_variant_get_boolean(inner) == TRUE;
        }
        if (inner) {
            g_variant_unref(inner);
        }
        g_variant_unref(reply);
        return out;
    }

    rt::Duration pauseLeft() override { return owner().pauseLeft(); }

    void setSwitch(AccessibleSwitch which, bool on) override {
        rt::assertBlockingAllowed("the accessibility bus");
        GDBusConnection* bus = sessionBus();
        if (!bus) {
            return;
        }
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
            g_variant_new("(ssv)", "org.a11y.Status", property(which),
                          g_variant_new_boolean(on ? TRUE : FALSE)),
            nullptr, G_DBUS_CALL_FLAGS_NONE, kSwitchLimitMs, nullptr, &error);
        dropError(error);
        if (reply) {
            g_variant_unref(reply);
        }
    }

private:
    static const char* property(AccessibleSwitch which) {
        return which == AccessibleSwitch::enabled ? "IsEnabled" : "ScreenReaderEnabled";
    }

    // The session bus of the moment (tests start their own), held once found.
    GDBusConnection* sessionBus() {
        std::lock_guard hold(busLock_);
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const std::string now = address ? address : "";
        if (bus_ && now == busAddress_) {
            return bus_;
        }
        if (bus_) {
            g_object_unref(bus_);
            bus_ = nullptr;
        }
        GError* error = nullptr;
        if (!now.empty()) {
            bus_ = g_dbus_connection_new_for_address_sync(
                now.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
        }
        dropError(error);
        busAddress_ = now;
        return bus_;
    }

    std::mutex busLock_;
    GDBusConnection* bus_ = nullptr;
    std::string busAddress_;
};

} // namespace

std::shared_ptr<AccessibleDesktop> makeAtspiDesktop() {
    return std::make_shared<AtspiDesktop>();
}

} // namespace tandro::platform
