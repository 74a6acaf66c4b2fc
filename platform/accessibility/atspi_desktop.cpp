#include "platform/accessibility/accessible_desktop.hpp"

#include "base/async/blocking.hpp"

#include <atspi/atspi.h>

#include <algorithm>
#include <mutex>

namespace tandro::platform {

namespace {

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
            g_object_unref(p);
        }
    }
    explicit operator bool() const { return p != nullptr; }
};

std::optional<std::string> taken(gchar* text, GError* error) {
    if (error) {
        g_error_free(error);
    }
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

class AtspiElement final : public AccessibleElement {
public:
    explicit AtspiElement(Ref<AtspiAccessible> a) : a_(std::move(a)) {}

    std::string role() override {
        if (!role_) {
            GError* error = nullptr;
            const AtspiRole r = atspi_accessible_get_role(a_.p, &error);
            if (error) {
                g_error_free(error);
            }
            role_ = roleName(r);
        }
        return *role_;
    }
    std::optional<std::string> name() override {
        GError* error = nullptr;
        gchar* text = atspi_accessible_get_name(a_.p, &error);
        return taken(text, error);
    }
    std::optional<std::string> description() override {
        GError* error = nullptr;
        gchar* text = atspi_accessible_get_description(a_.p, &error);
        return taken(text, error);
    }
    std::optional<std::string> identifier() override {
        GError* error = nullptr;
        gchar* text = atspi_accessible_get_accessible_id(a_.p, &error);
        return taken(text, error);
    }
    std::optional<std::string> placeholder() override { return attribute("placeholder-text"); }
    std::optional<std::string> help() override { return std::nullopt; }
    std::optional<std::string> value() override {
        if (role() == "AXSecureTextField") {
            return std::nullopt;
        }
        Ref<AtspiText> text(atspi_accessible_get_text_iface(a_.p));
        if (!text) {
            return std::nullopt;
        }
        GError* error = nullptr;
        const gint count = atspi_text_get_character_count(text.p, &error);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        gchar* content = atspi_text_get_text(text.p, 0, std::min<gint>(count, 4096), &error);
        return taken(content, error);
    }
    bool focused() override { return hasState(ATSPI_STATE_FOCUSED); }
    bool active() override { return hasState(ATSPI_STATE_ACTIVE); }
    std::optional<bool> enabled() override {
        Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a_.p));
        if (!states) {
            return std::nullopt;
        }
        return atspi_state_set_contains(states.p, ATSPI_STATE_ENABLED) ||
               atspi_state_set_contains(states.p, ATSPI_STATE_SENSITIVE);
    }
    std::optional<std::string> documentUrl() override {
        Ref<AtspiDocument> document(atspi_accessible_get_document_iface(a_.p));
        if (!document) {
            return std::nullopt;
        }
        GError* error = nullptr;
        gchar* url =
            atspi_document_get_document_attribute_value(document.p, const_cast<gchar*>("DocURL"), &error);
        return taken(url, error);
    }
    std::optional<ScreenRect> extents() override {
        Ref<AtspiComponent> component(atspi_accessible_get_component_iface(a_.p));
        if (!component) {
            return std::nullopt;
        }
        GError* error = nullptr;
        AtspiRect* r = atspi_component_get_extents(component.p, ATSPI_COORD_TYPE_SCREEN, &error);
        if (error) {
            g_error_free(error);
        }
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
    }
    std::vector<std::shared_ptr<AccessibleElement>> children(std::size_t limit) override {
        GError* error = nullptr;
        const gint count = atspi_accessible_get_child_count(a_.p, &error);
        if (error) {
            g_error_free(error);
            return {};
        }
        std::vector<std::shared_ptr<AccessibleElement>> out;
        for (gint i = 0; i < count && out.size() < limit; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(a_.p, i, &error);
            if (error) {
                g_error_free(error);
                error = nullptr;
            }
            if (child) {
                out.push_back(std::make_shared<AtspiElement>(Ref<AtspiAccessible>(child)));
            }
        }
        return out;
    }

private:
    bool hasState(AtspiStateType state) {
        Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a_.p));
        return states && atspi_state_set_contains(states.p, state);
    }
    std::optional<std::string> attribute(const char* key) {
        GError* error = nullptr;
        GHashTable* table = atspi_accessible_get_attributes(a_.p, &error);
        if (error) {
            g_error_free(error);
        }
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
};

class AtspiDesktop final : public AccessibleDesktop {
public:
    bool available() override {
        rt::assertBlockingAllowed("the accessibility bus");
        return start();
    }

    std::vector<std::shared_ptr<AccessibleElement>> windows(std::int32_t pid) override {
        rt::assertBlockingAllowed("the accessibility bus");
        if (!start()) {
            return {};
        }
        Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
        if (!desktop) {
            return {};
        }
        GError* error = nullptr;
        const gint apps = atspi_accessible_get_child_count(desktop.p, &error);
        if (error) {
            g_error_free(error);
            return {};
        }
        for (gint i = 0; i < apps; ++i) {
            Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.p, i, &error));
            if (error) {
                g_error_free(error);
                error = nullptr;
            }
            if (!app) {
                continue;
            }
            const guint appPid = atspi_accessible_get_process_id(app.p, &error);
            if (error) {
                g_error_free(error);
                error = nullptr;
                continue;
            }
            if (static_cast<std::int32_t>(appPid) == pid) {
                // Fresh answers every time: the tree of another program changes under a cache.
                atspi_accessible_set_cache_mask(app.p, ATSPI_CACHE_NONE);
                return AtspiElement(std::move(app)).children(64);
            }
        }
        return {};
    }

private:
    bool start() {
        std::call_once(once_, [this] {
            started_ = atspi_init() <= 1;
            if (started_) {
                atspi_set_timeout(250, 1000);
            }
        });
        if (!started_) {
            return false;
        }
        Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
        return static_cast<bool>(desktop);
    }

    std::once_flag once_;
    bool started_ = false;
};

} // namespace

std::shared_ptr<AccessibleDesktop> makeAtspiDesktop() {
    return std::make_shared<AtspiDesktop>();
}

} // namespace tandro::platform
