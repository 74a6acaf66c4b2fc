/*
 * Sends key and button events straight to one process's window with XSendEvent. Each public call
 * holds the lock throughout and connects, or reconnects after a failure, on demand. The target is
 * the front-most window in the window manager's stacking list whose _NET_WM_PID equals the pid.
 * Keys go to that window itself, while clicks first walk down to the innermost child under the
 * point. A true result from a sending call means the events were written out, not that the program
 * reacted to them.
 */
#include "platform/input/process_input.hpp"

#include "base/async/blocking.hpp"
#include "platform/screen/xcb_reply.hpp"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace tandro::platform::input {

namespace {

using platform::Freed;

std::uint32_t keysymOfChar(char32_t c) {
    if (c == U'\n' || c == U'\r') {
        return XKB_KEY_Return;
    }
    if (c == U'\t') {
        return XKB_KEY_Tab;
    }
    // Printable Latin-1 characters are their own keysyms: U+00E9 stays 0xe9. The rest get the
    // Unicode form, so U+20AC becomes 0x010020ac.
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) {
        return static_cast<std::uint32_t>(c);
    }
    return 0x01000000u | static_cast<std::uint32_t>(c);
}

class XSendEventInput final : public ProcessInput {
public:
    explicit XSendEventInput(std::string display) : display_(std::move(display)) {}
    ~XSendEventInput() override {
        // The symbol table refers to the connection, so it is freed first.
        if (symbols_) {
            xcb_key_symbols_free(symbols_);
        }
        if (c_) {
            xcb_disconnect(c_);
        }
    }

    bool available() override {
        rt::assertBlockingAllowed("the display");
        std::lock_guard hold(lock_);
        return connect();
    }

    bool key(std::int32_t pid, std::uint32_t keysym, bool down, std::uint32_t modifiers) override {
        rt::assertBlockingAllowed("the display");
        std::lock_guard hold(lock_);
        if (!connect()) {
            return false;
        }
        const auto window = windowOf(pid);
        const auto code = codeOf(keysym);
        // Both lookups come before sending, so a false result means no event went out.
        if (!window || !code) {
            return false;
        }
        // Shift is not pressed as a key of its own; it appears only in the event's state. On a
        // layout with A above a, asking for keysym A sends the code of a with bit 1 added to the
        // caller's modifiers.
        send(*window, code->first, down, modifiers | (code->second ? shift : 0));
        xcb_flush(c_);
        return true;
    }

    bool text(std::int32_t pid, std::u32string_view characters) override {
        rt::assertBlockingAllowed("the display");
        std::lock_guard hold(lock_);
        if (!connect()) {
            return false;
        }
        const auto window = windowOf(pid);
        if (!window) {
            return false;
        }
        for (char32_t c : characters) {
            if (const auto code = codeOf(keysymOfChar(c))) {
                const std::uint32_t mods = code->second ? shift : 0;
                send(*window, code->first, true, mods);
                send(*window, code->first, false, mods);
            }
        }
        // One flush covers the whole text, since send() only queues.
        xcb_flush(c_);
        return true;
    }

    bool button(std::int32_t pid, double x, double y, bool right, bool down) override {
        rt::assertBlockingAllowed("the display");
        std::lock_guard hold(lock_);
        if (!connect()) {
            return false;
        }
        const auto top = windowOf(pid);
        if (!top) {
            return false;
        }
        // Protocol coordinates are signed 16-bit, and converting a double outside that range is
        // undefined, hence the clamp first: 70000 becomes 32767. Fractions are cut, so 10.9
        // becomes 10.
        const auto rootX = static_cast<std::int16_t>(std::clamp(x, -32768.0, 32767.0));
        const auto rootY = static_cast<std::int16_t>(std::clamp(y, -32768.0, 32767.0));
        // Down to the innermost window under the point: toolkits with child windows take clicks there.
        xcb_window_t window = *top;
        std::int16_t atX = 0;
        std::int16_t atY = 0;
        // Each round turns the root point into the window's own coordinates and names the child
        // that contains it. For a window at (100, 50), root point (130, 70) gives (30, 20); a
        // child at (10, 10) inside it then gives (20, 10). The walk ends at a window with no child
        // there.
        for (int depth = 0; depth < 32; ++depth) {
            Freed<xcb_translate_coordinates_reply_t> at{xcb_translate_coordinates_reply(
                c_, xcb_translate_coordinates(c_, root_, window, rootX, rootY), nullptr)};
            // There is no reply when the window has gone in the meantime; no event has been sent
            // yet.
            if (!at) {
                return false;
            }
            atX = at->dst_x;
            atY = at->dst_y;
            if (at->child == XCB_WINDOW_NONE) {
                break;
            }
            window = at->child;
        }
        xcb_button_press_event_t event{};
        event.response_type = down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        event.detail = right ? 3 : 1;
        event.time = XCB_CURRENT_TIME;
        event.root = root_;
        event.event = window;
        event.child = XCB_WINDOW_NONE;
        event.root_x = rootX;
        event.root_y = rootY;
        event.event_x = atX;
        event.event_y = atY;
        // The state before the event: a release happens with its button held.
        event.state = down ? 0 : static_cast<std::uint16_t>(right ? XCB_BUTTON_MASK_3 : XCB_BUTTON_MASK_1);
        event.same_screen = 1;
        // No event mask: the event goes to the client that made the window, that is to the program
        // itself, never on to the window manager's frame when the program takes its clicks another way.
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
        return true;
    }

private:
    bool connect() {
        if (c_ && !xcb_connection_has_error(c_)) {
            return true;
        }
        // The symbol table belongs to the broken connection, so both are discarded and built anew,
        // and the root and atoms are looked up again.
        if (c_) {
            if (symbols_) {
                xcb_key_symbols_free(symbols_);
                symbols_ = nullptr;
            }
            xcb_disconnect(c_);
            c_ = nullptr;
        }
        // Receives the screen number from the display name: for ":0.1" it is 1, and the loop below
        // steps once to reach that screen's root.
        int number = 0;
        c_ = xcb_connect(display_.empty() ? nullptr : display_.c_str(), &number);
        if (!c_ || xcb_connection_has_error(c_)) {
            if (c_) {
                xcb_disconnect(c_);
            }
            c_ = nullptr;
            return false;
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < number && it.rem; ++i) {
            xcb_screen_next(&it);
        }
        root_ = it.data ? it.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        symbols_ = xcb_key_symbols_alloc(c_);
        stacking_ = atom("_NET_CLIENT_LIST_STACKING");
        pid_ = atom("_NET_WM_PID");
        return root_ != XCB_WINDOW_NONE && symbols_;
    }

    xcb_atom_t atom(const char* name) {
        // The 0 asks the server to create the atom if no client has named it yet, so NONE comes
        // back only when the request fails.
        Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // Reads a property as 32-bit values, at most 4096 of them, because the request counts its
    // length in 4-byte units. A missing property has format 0 and gives an empty list, as does a
    // failed request.
    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, 4096), nullptr)};
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.p));
        // The reply's length is in bytes: 12 bytes are 3 values.
        const int n = xcb_get_property_value_length(reply.p) / 4;
        return {values, values + std::max(n, 0)};
    }

    // The process's front-most client window.
    std::optional<xcb_window_t> windowOf(std::int32_t pid) {
        const auto list = cardinals(root_, stacking_, XCB_ATOM_WINDOW);
        // The stacking list runs from bottom to top, so walking it backwards meets the front
        // window first. Windows without a pid property are passed over.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const auto owner = cardinals(*it, pid_, XCB_ATOM_CARDINAL);
            if (!owner.empty() && static_cast<std::int32_t>(owner[0]) == pid) {
                return *it;
            }
        }
        return std::nullopt;
    }

    // The key code that carries the keysym, and whether Shift reaches it.
    std::optional<std::pair<xcb_keycode_t, bool>> codeOf(std::uint32_t keysym) {
        Freed<xcb_keycode_t> codes{xcb_key_symbols_get_keycode(symbols_, keysym)};
        // The list of codes ends with 0, so a leading 0 means that no key has the keysym.
        if (!codes || codes.p[0] == 0) {
            return std::nullopt;
        }
        const xcb_keycode_t code = codes.p[0];
        // Column 0 is the plain level and column 1 the Shift level. On a key with a and A, keysym
        // A differs from column 0 and equals column 1, so Shift is needed; keysym a is not
        // shifted.
        const bool shifted = xcb_key_symbols_get_keysym(symbols_, code, 0) != keysym &&
                             xcb_key_symbols_get_keysym(symbols_, code, 1) == keysym;
        return std::pair{code, shifted};
    }

    void send(xcb_window_t window, xcb_keycode_t code, bool down, std::uint32_t modifiers) {
        // Press and release events share one layout, so this struct serves for both and only the
        // type differs.
        xcb_key_press_event_t event{};
        event.response_type = down ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        event.detail = code;
        event.time = XCB_CURRENT_TIME;
        event.root = root_;
        event.event = window;
        event.child = XCB_WINDOW_NONE;
        event.same_screen = 1;
        event.state = static_cast<std::uint16_t>(modifiers);
        // Unlike the click, this goes to clients that selected key events on the window and, with
        // propagation on, to the nearest ancestor where some client did.
        xcb_send_event(c_, 1, window, down ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }

    std::string display_;
    // Guards all the members below; the private helpers expect it to be held.
    std::mutex lock_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_key_symbols_t* symbols_ = nullptr;
    xcb_atom_t stacking_ = XCB_ATOM_NONE;
    xcb_atom_t pid_ = XCB_ATOM_NONE;
};

} // namespace

std::unique_ptr<ProcessInput> makeXSendEventInput(std::string display) {
    return std::make_unique<XSendEventInput>(std::move(display));
}

} // namespace tandro::platform::input
