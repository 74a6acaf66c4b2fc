#include "platform/hotkey/xcb_global_hotkey.hpp"

#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>

// xcb's XKB header names a member after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <vector>

namespace tandro::platform::hotkey {

namespace {

class XcbGlobalHotkeyImpl final : public XcbGlobalHotkey {
public:
    explicit XcbGlobalHotkeyImpl(xcb_connection_t* connection)
        : connection_(connection), symbols_(xcb_key_symbols_alloc(connection)),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {
        useDetectableAutoRepeat();
        watchGrabEnds();
    }
    ~XcbGlobalHotkeyImpl() override {
        release();
        xcb_key_symbols_free(symbols_);
    }

    bool grab(StoredKey key) override {
        release();
        const auto x = toX(key);
        if (!x)
            return false;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, x->keysym);
        if (!codes)
            return false;
        const xcb_keycode_t code = codes[0];
        std::free(codes);
        if (code == XCB_NO_SYMBOL)
            return false;

        numLock_ = numLockMask();
        const std::uint16_t locks[] = {0, XMask::lock, numLock_,
                                       static_cast<std::uint16_t>(XMask::lock | numLock_)};
        std::vector<xcb_void_cookie_t> cookies;
        for (const auto lock : locks)
            cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, x->modifiers | lock, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        for (const auto cookie : cookies) {
            // BadAccess: another client holds the key.
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                refused = true;
                std::free(error);
            }
        }
        code_ = code;
        modifiers_ = x->modifiers;
        if (refused) {
            release();
            return false;
        }
        return true;
    }

    void release() override {
        if (code_ == 0)
            return;
        const std::uint16_t locks[] = {0, XMask::lock, numLock_,
                                       static_cast<std::uint16_t>(XMask::lock | numLock_)};
        for (const auto lock : locks)
            xcb_ungrab_key(connection_, code_, root_, modifiers_ | lock);
        // A round trip, so that the key is free for other programs when this returns.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        code_ = 0;
        down_ = false;
    }

    bool handle(const xcb_generic_event_t* event) override {
        const auto type = event->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            auto* mapping =
                reinterpret_cast<xcb_mapping_notify_event_t*>(const_cast<xcb_generic_event_t*>(event));
            xcb_refresh_keyboard_mapping(symbols_, mapping);
            return false;
        }
        if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
            // While the chord is down the keyboard grab is ours: a grab that ends before the key is let go
            // (a grab of our own taken and dropped, the focus moved away) takes the key's release elsewhere.
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (down_ && focus->mode == XCB_NOTIFY_MODE_UNGRAB) {
                down_ = false;
                fireReleased(0);
            }
            return false;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        // Press and release share their layout.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const std::uint16_t ignored = XMask::lock | numLock_;
        const std::uint16_t held = key->state & ~ignored & 0xff;
        if (code_ == 0 || key->detail != code_)
            return false;
        // Once the chord is down, its key's repeats and release belong to it whatever modifiers are
        // still held: they may be let go before the key.
        if (down_) {
            if (type == XCB_KEY_RELEASE) {
                down_ = false;
                fireReleased(key->time);
            }
            return true;
        }
        if (type != XCB_KEY_PRESS || held != modifiers_)
            return false;
        down_ = true;
        firePressed(key->time);
        return true;
    }

private:
    void useDetectableAutoRepeat() {
        auto use =
            xcb_xkb_use_extension_reply(connection_, xcb_xkb_use_extension(connection_, 1, 0), nullptr);
        if (!use)
            return;
        const bool supported = use->supported;
        std::free(use);
        if (!supported)
            return;
        const auto flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        std::free(xcb_xkb_per_client_flags_reply(
            connection_, xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
            nullptr));
    }

    // The end of a keyboard grab shows on the root window as a focus change: asked for beside what the root
    // window's other listeners on this connection asked for.
    void watchGrabEnds() {
        auto* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, root_), nullptr);
        const std::uint32_t mask =
            (attributes ? attributes->your_event_mask : 0u) | XCB_EVENT_MASK_FOCUS_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }

    // The modifier that Num Lock sets on this server.
    std::uint16_t numLockMask() {
        std::uint16_t mask = 0;
        xcb_keycode_t* numCodes = xcb_key_symbols_get_keycode(symbols_, XKB_KEY_Num_Lock);
        auto* reply =
            xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);
        if (numCodes && reply) {
            const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
            const int per = reply->keycodes_per_modifier;
            for (int mod = 0; mod < 8 && mask == 0; ++mod)
                for (int i = 0; i < per; ++i)
                    for (const xcb_keycode_t* n = numCodes; *n != XCB_NO_SYMBOL; ++n)
                        if (map[mod * per + i] != 0 && map[mod * per + i] == *n)
                            mask = static_cast<std::uint16_t>(1u << mod);
        }
        std::free(reply);
        std::free(numCodes);
        return mask;
    }

    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
    xcb_window_t root_;
    xcb_keycode_t code_ = 0;
    std::uint16_t modifiers_ = 0;
    std::uint16_t numLock_ = 0;
    bool down_ = false;
};

} // namespace

std::unique_ptr<XcbGlobalHotkey> XcbGlobalHotkey::make(xcb_connection_t* connection) {
    return std::make_unique<XcbGlobalHotkeyImpl>(connection);
}

} // namespace tandro::platform::hotkey
