/*
 * Posts pointer, button and key events through the XTEST extension. Presses and motions are
 * recorded before their request goes out, so that the entry is already there when the watching
 * side sees the event. A character or keysym without a usable key is typed by writing it into an
 * empty key code; these spare codes are reused in order of least recent use and emptied again
 * before the connection is dropped. Public calls hold the mutex from start to end, connect on
 * demand and do nothing when that fails.
 */
#include "platform/input/own_events.hpp"
#include "platform/input/synthetic_input.hpp"

#include "base/async/clock.hpp"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace tandro::platform::input {

namespace {

std::uint32_t keysymOf(char32_t c) {
    if (c == U'\n' || c == U'\r')
        return XKB_KEY_Return;
    if (c == U'\t')
        return XKB_KEY_Tab;
    // Latin-1 keysyms are the code points; everything else has the Unicode form.
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff))
        return static_cast<std::uint32_t>(c);
    // For example, U+044F becomes 0x0100044f.
    return 0x01000000u | static_cast<std::uint32_t>(c);
}

class XTestInput final : public SyntheticInput {
public:
    XTestInput(std::shared_ptr<OwnEvents> own, std::string display)
        : own_(std::move(own)), display_(std::move(display)) {}
    ~XTestInput() override {
        std::lock_guard lock(mutex_);
        if (connection_) {
            // The keyboard mapping belongs to the server and outlives this connection, so the
            // borrowed codes are emptied while requests can still be sent.
            restoreSpares();
            xcb_key_symbols_free(symbols_);
            xcb_disconnect(connection_);
        }
    }

    bool available() override {
        std::lock_guard lock(mutex_);
        return connect();
    }

    void moveTo(double x, double y) override {
        std::lock_guard lock(mutex_);
        if (!connect())
            return;
        // Rounded to the nearest pixel, so 10.6 becomes 11, and compared below in the same whole
        // pixels that the server reports.
        const auto px = static_cast<std::int16_t>(std::lround(x)),
                   py = static_cast<std::int16_t>(std::lround(y));
        // A move to where the pointer already is makes no event, and so no entry.
        if (auto* at = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)) {
            const bool there = at->root_x == px && at->root_y == py;
            std::free(at);
            if (there)
                return;
        }
        own_->posted(OwnEvents::Kind::motion, 0, rt::clock().now());
        // The detail of 0 makes the coordinates absolute on the root window instead of relative to
        // the pointer.
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, px, py, 0);
        sync();
    }

    void button(Button which, bool down) override {
        std::lock_guard lock(mutex_);
        if (!connect())
            return;
        std::uint8_t number = 1;
        // X numbers the middle button 2 and the right one 3, while the enum lists right before
        // middle, so its values cannot be used as button numbers.
        switch (which) {
        case Button::left:
            number = 1;
            break;
        case Button::middle:
            number = 2;
            break;
        case Button::right:
            number = 3;
            break;
        case Button::wheelUp:
            number = 4;
            break;
        case Button::wheelDown:
            number = 5;
            break;
        case Button::wheelLeft:
            number = 6;
            break;
        case Button::wheelRight:
            number = 7;
            break;
        }
        // The raw input watch selects presses but no releases, so an entry for a release would
        // find no event to match.
        if (down)
            own_->posted(OwnEvents::Kind::button, number, rt::clock().now());
        xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, number,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    void key(std::uint32_t keysym, bool down) override {
        std::lock_guard lock(mutex_);
        if (!connect())
            return;
        // A release finds the spare code its press was given through codeOf(), as long as that
        // code has not been passed on to another keysym since.
        xcb_keycode_t code = codeOf(keysym);
        if (code == 0) {
            code = spareFor(keysym);
            // The server must have the new mapping before the key event that relies on it.
            sync();
        }
        if (code == 0)
            return;
        send(code, down);
        sync();
    }

    void text(std::u32string_view characters) override {
        std::lock_guard lock(mutex_);
        if (!connect())
            return;
        // A spare code carries one character at a time: when a batch would need a code it already used,
        // that batch is typed first.
        std::vector<xcb_keycode_t> batch;
        bool remapped = false;
        // Types what has been collected and starts a new batch. Key events are sent only after the
        // mapping changes they depend on, and the closing sync() lets the codes be remapped
        // afterwards.
        auto typeBatch = [&] {
            if (remapped)
                sync(); // the new mapping is in place before the first key of it
            for (const auto code : batch) {
                send(code, true);
                send(code, false);
            }
            sync();
            batch.clear();
            remapped = false;
        };
        for (const char32_t c : characters) {
            const auto sym = keysymOf(c);
            // Apart from Return and Tab, even characters with a key of their own go through spare
            // codes, whose two levels are the same, so a held Shift does not change them.
            xcb_keycode_t code = sym == XKB_KEY_Return || sym == XKB_KEY_Tab ? codeOf(sym) : 0;
            if (code == 0) {
                const bool fresh = !mapped_.contains(sym);
                // With spare codes 97 and 98 and the text "abc", a takes 97 and b takes 98. The c
                // needs 97 again, so "ab" is typed before 97 is remapped; otherwise the first key
                // would type c. A repeated character is not fresh and reuses its code within the
                // batch.
                if (fresh && !spares_.empty() &&
                    std::find(batch.begin(), batch.end(), spares_.front()) != batch.end())
                    typeBatch();
                // Set after the possible typeBatch() above, which clears the flag for the batch
                // that has just ended.
                remapped = remapped || fresh;
                code = spareFor(sym);
            }
            // Without spare codes the result is 0, and the character is left out.
            if (code != 0)
                batch.push_back(code);
        }
        typeBatch();
    }

private:
    bool connect() {
        if (connection_ && !xcb_connection_has_error(connection_))
            return true;
        if (connection_) {
            restoreSpares();
            xcb_key_symbols_free(symbols_);
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
        auto* c = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return false;
        }
        const auto* ext = xcb_get_extension_data(c, &xcb_test_id);
        if (!ext || !ext->present) {
            xcb_disconnect(c);
            return false;
        }
        // Stored only once XTEST is known to be present, so a failed attempt leaves no half-ready
        // connection behind for the next call.
        connection_ = c;
        symbols_ = xcb_key_symbols_alloc(c);
        const xcb_setup_t* setup = xcb_get_setup(c);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        findSpares(setup->min_keycode, setup->max_keycode);
        return true;
    }

    // Key codes that carry no keysym: where characters without a key of their own are put.
    void findSpares(xcb_keycode_t min, xcb_keycode_t max) {
        spares_.clear();
        mapped_.clear();
        byCode_.clear();
        // Both ends count: codes 8 to 255 make 248, which still fits the request's 8-bit field.
        const int count = max - min + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, min, static_cast<std::uint8_t>(count)),
            nullptr);
        if (!reply)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int per = reply->keysyms_per_keycode;
        perKeycode_ = static_cast<std::size_t>(per);
        // The reply is one flat table with `per` keysyms for each code. With 7 per code and a
        // minimum of 8, code 10 is row 2 and starts at index 14. A code is spare only if its whole
        // row is empty.
        for (int i = 0; i < count; ++i) {
            bool empty = true;
            for (int j = 0; j < per; ++j)
                empty = empty && syms[i * per + j] == XCB_NO_SYMBOL;
            // Leave the highest codes alone: some servers reserve them.
            if (empty && min + i < 255)
                spares_.push_back(static_cast<xcb_keycode_t>(min + i));
        }
        std::free(reply);
    }

    void restoreSpares() {
        // As wide as the server's own map, so that no column of ours is left behind.
        const std::vector<xcb_keysym_t> none(std::max<std::size_t>(perKeycode_, 2), XCB_NO_SYMBOL);
        // byCode_ holds just the codes that were given a keysym, so no other key is touched.
        for (const auto& [code, sym] : byCode_)
            xcb_change_keyboard_mapping(connection_, 1, code, static_cast<std::uint8_t>(none.size()),
                                        none.data());
        byCode_.clear();
        mapped_.clear();
        xcb_flush(connection_);
    }

    // A key of the keyboard's own first, so that Shift works on it; else a spare code that carries it. The
    // key symbols keep the map as it was before any spare code was given a keysym.
    xcb_keycode_t codeOf(std::uint32_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        if (code != 0 && code != XCB_NO_SYMBOL)
            return code;
        if (auto found = mapped_.find(keysym); found != mapped_.end())
            return found->second;
        return 0;
    }

    // The least recently used spare code now carries the keysym (both levels, so Shift changes nothing).
    xcb_keycode_t spareFor(std::uint32_t keysym) {
        // A keysym that already has a code keeps it, and no mapping request is needed; it only
        // becomes the most recently used.
        if (auto found = mapped_.find(keysym); found != mapped_.end()) {
            touch(found->second);
            return found->second;
        }
        if (spares_.empty())
            return 0;
        const xcb_keycode_t code = spares_.front();
        // Moving the code from front to back keeps the queue in order of use, with the next one to
        // be replaced in front.
        spares_.pop_front();
        spares_.push_back(code);
        // The keysym that loses this code must leave mapped_, or codeOf() would go on returning a
        // code that now types something else.
        if (auto old = byCode_.find(code); old != byCode_.end())
            mapped_.erase(old->second);
        const xcb_keysym_t syms[2] = {keysym, keysym};
        // This only queues the change; callers must sync() before they send the code.
        xcb_change_keyboard_mapping(connection_, 1, code, 2, syms);
        byCode_[code] = keysym;
        mapped_[keysym] = code;
        return code;
    }

    void touch(xcb_keycode_t code) {
        for (auto it = spares_.begin(); it != spares_.end(); ++it) {
            if (*it == code) {
                spares_.erase(it);
                spares_.push_back(code);
                return;
            }
        }
    }

    void send(xcb_keycode_t code, bool down) {
        // The key code is recorded, not the keysym, because the code is what the watch compares
        // with the incoming event.
        if (down)
            own_->posted(OwnEvents::Kind::key, code, rt::clock().now());
        xcb_test_fake_input(connection_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
    }

    // A round trip: the server has processed everything sent before.
    void sync() {
        // The focus itself is of no interest: requests are handled in order, so any request with a
        // reply would do.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    std::shared_ptr<OwnEvents> own_;
    std::string display_;
    std::mutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    xcb_key_symbols_t* symbols_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    // Ordered by use: the front is replaced next, the back was used last.
    std::deque<xcb_keycode_t> spares_;
    // The number of keysym columns in the server's map, which sets how wide a row restoreSpares()
    // clears.
    std::size_t perKeycode_ = 2;
    // mapped_ and byCode_ are inverses of each other, keysym to code and code to keysym, and have
    // to change together.
    std::map<std::uint32_t, xcb_keycode_t> mapped_;
    std::map<xcb_keycode_t, std::uint32_t> byCode_;
};

} // namespace

std::unique_ptr<SyntheticInput> makeXTestInput(std::shared_ptr<OwnEvents> own, std::string display) {
    return std::make_unique<XTestInput>(std::move(own), std::move(display));
}

} // namespace tandro::platform::input
