/*
 * Watches desktop input over a connection of its own and reports to the handler what does not
 * match the program's recorded events. Starting selects raw events on the root window, grabs Esc
 * passively, then leaves the connection to a thread that polls it together with a wake pipe. Esc
 * is decided through the grab, which holds the keyboard until the handler has answered; other
 * presses and motions come as raw events and are reported without being held. Stopping wakes and
 * joins the thread before the connection is closed.
 */
#include "platform/input/own_events.hpp"
#include "platform/input/raw_input.hpp"

#include "base/async/clock.hpp"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tandro::platform::input {

namespace {

class XiRawInputWatch final : public RawInputWatch {
public:
    XiRawInputWatch(std::shared_ptr<OwnEvents> own, std::string display)
        : own_(std::move(own)), display_(std::move(display)) {}
    ~XiRawInputWatch() override { stop(); }

    bool start(std::function<Disposition(const RawInput&)> handler) override {
        std::lock_guard lock(mutex_);
        // While a thread is held, a second start reports success and keeps the first handler.
        if (thread_.joinable())
            return true;
        if (!open())
            return false;
        // Stored before the thread exists, so run() and handle() can read it without the mutex.
        handler_ = std::move(handler);
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
            close();
            return false;
        }
        thread_ = std::thread([this] { run(); });
        return true;
    }

    // Joins with the mutex held, so the call must come from a thread other than the handler's.
    void stop() override {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            return;
        const char c = 1;
        // The byte makes the read end readable, which ends the endless poll in run().
        [[maybe_unused]] auto written = write(wake_[1], &c, 1);
        thread_.join();
        ::close(wake_[0]);
        ::close(wake_[1]);
        // After the join nothing else uses the handler, the pipe or the connection, so they can be
        // let go without further locking.
        handler_ = nullptr;
        close();
    }

private:
    bool open() {
        c_ = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
        // xcb_connect() reports failure through the connection's error state, not a null pointer,
        // and even a failed connection has to be disconnected; close() does that.
        if (xcb_connection_has_error(c_)) {
            close();
            return false;
        }
        const auto* ext = xcb_get_extension_data(c_, &xcb_input_id);
        if (!ext || !ext->present) {
            close();
            return false;
        }
        opcode_ = ext->major_opcode;
        auto* version = xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr);
        // With 2.2 asked for, a reply of 2.1 or 2.2 passes and 2.0 fails. From 2.1 on, raw events
        // arrive even while another client holds a grab.
        const bool ok = version && (version->major_version > 2 ||
                                    (version->major_version == 2 && version->minor_version >= 1));
        std::free(version);
        if (!ok) {
            close();
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        findXTestDevices();

        // The request expects the mask words directly behind their header. The 1 in the header is
        // their count in 32-bit units, not in bytes.
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                   XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
        if (auto* error =
                xcb_request_check(c_, xcb_input_xi_select_events_checked(c_, root_, 1, &mask.head))) {
            std::free(error);
            close();
            return false;
        }

        // Esc goes to us first, whatever the modifiers; the keyboard waits until we decide.
        auto* symbols = xcb_key_symbols_alloc(c_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XKB_KEY_Escape);
        escape_ = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // Valid key codes start at 8, so 0 can stand for a keymap without Esc; close() then knows
        // there is no grab to release.
        if (escape_ == 0) {
            close();
            return false;
        }
        if (!grabEscape()) {
            close();
            return false;
        }
        // The starting point from which the first motion's travel is measured.
        pointer_ = pointerNow();
        return true;
    }

    // With any modifiers; when another client holds Esc with some of them (a window manager's Alt+Esc), with
    // none and the lock keys alone.
    bool grabEscape() {
        // The pointer mode is asynchronous and the keyboard mode synchronous: an Esc press freezes
        // the keyboard until xcb_allow_events() answers it, while the pointer keeps moving.
        auto grab = [&](std::uint16_t modifiers) {
            auto* error =
                xcb_request_check(c_, xcb_grab_key_checked(c_, 0, root_, modifiers, escape_,
                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
            std::free(error);
            return error == nullptr;
        };
        grabbed_.clear();
        if (grab(XCB_MOD_MASK_ANY)) {
            grabbed_.push_back(XCB_MOD_MASK_ANY);
            return true;
        }
        // A grab matches the exact modifier state, so each combination of the two lock bits needs
        // its own: 0, 2, 16 and 18.
        const std::uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                       XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        for (const std::uint16_t m : locks) {
            if (!grab(m)) {
                // All four or none: when one is refused, those already held are given back and the
                // start fails.
                for (const auto held : grabbed_)
                    xcb_ungrab_key(c_, escape_, root_, held);
                grabbed_.clear();
                return false;
            }
            grabbed_.push_back(m);
        }
        return true;
    }

    // Also the way out of the failed steps in open(), so it accepts a broken connection, no Esc
    // code and an empty grab list.
    void close() {
        if (c_) {
            if (!xcb_connection_has_error(c_) && escape_ != 0) {
                for (const auto held : grabbed_)
                    xcb_ungrab_key(c_, escape_, root_, held);
                // Waiting for this reply makes sure the server has handled the ungrabs before the
                // connection goes.
                std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
            }
            xcb_disconnect(c_);
        }
        c_ = nullptr;
        escape_ = 0;
        grabbed_.clear();
    }

    void findXTestDevices() {
        xtest_.clear();
        auto* reply =
            xcb_input_xi_query_device_reply(c_, xcb_input_xi_query_device(c_, XCB_INPUT_DEVICE_ALL), nullptr);
        if (!reply)
            return;
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem;
             xcb_input_xi_device_info_next(&it)) {
            // The name in the reply has no terminating null, so its length must come from the
            // reply too.
            const std::string name(xcb_input_xi_device_info_name(it.data),
                                   static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
            if (name.find("XTEST") != std::string::npos)
                xtest_.insert(it.data->deviceid);
        }
        std::free(reply);
    }

    // Without a reply the last known position is returned, which makes the travel computed from it
    // zero.
    std::pair<int, int> pointerNow() {
        auto* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
        if (!reply)
            return pointer_;
        std::pair<int, int> at{reply->root_x, reply->root_y};
        std::free(reply);
        return at;
    }

    void run() {
        const int fd = xcb_get_file_descriptor(c_);
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            // Checked before the events are read, so a stop request wins over input still waiting.
            if (fds[1].revents)
                return;
            // One read of the socket can queue several events inside xcb, as can waiting for a
            // reply in pointerNow(). poll() does not see those, so the queue is drained before the
            // next wait.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                handle(event);
                std::free(event);
            }
            if (xcb_connection_has_error(c_))
                return;
        }
    }

    void handle(xcb_generic_event_t* event) {
        // The top bit only marks events made with XSendEvent; without it the type compares equal
        // either way.
        const auto type = event->response_type & 0x7f;
        const auto now = rt::clock().now();
        if (type == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (key->detail != escape_) {
                // A press that reached us through the grab must be answered on every path, or the
                // keyboard stays frozen.
                xcb_allow_events(c_, XCB_ALLOW_ASYNC_KEYBOARD, key->time);
                xcb_flush(c_);
                return;
            }
            // A core key event does not name its source device, so Esc is matched by kind and code
            // alone, unlike the raw events below.
            bool ours = own_->match(OwnEvents::Kind::key, escape_, now);
            Disposition d = Disposition::pass;
            if (!ours)
                d = handler_(RawInput{RawInput::Kind::keyDown, true, 0, 0});
            // Asynchronous mode thaws the keyboard and the press ends here; replay has the server
            // process it again as if this grab had not taken it.
            xcb_allow_events(
                c_, d == Disposition::drop ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, key->time);
            // Without the flush the answer could sit in xcb's buffer while run() waits in poll(),
            // with the keyboard still frozen.
            xcb_flush(c_);
            return;
        }
        if (type != XCB_GE_GENERIC)
            return;
        const auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
        if (ge->extension != opcode_)
            return;
        if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS) {
            const auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
            if (raw->detail == escape_)
                return; // the grab decides about Esc
            // The device is tested first because match() consumes entries: the same key pressed on
            // a real keyboard must not use up the program's entry.
            if (xtest_.contains(raw->sourceid) && own_->match(OwnEvents::Kind::key, raw->detail, now))
                return;
            handler_(RawInput{RawInput::Kind::keyDown, false, 0, 0});
        } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            const auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
            if (xtest_.contains(raw->sourceid) && own_->match(OwnEvents::Kind::button, raw->detail, now))
                return;
            const bool wheel = raw->detail >= 4 && raw->detail <= 7;
            handler_(RawInput{wheel ? RawInput::Kind::scroll : RawInput::Kind::buttonDown, false, 0, 0});
        } else if (ge->event_type == XCB_INPUT_RAW_MOTION) {
            const auto* raw = reinterpret_cast<xcb_input_raw_motion_event_t*>(event);
            const auto at = pointerNow();
            const double dx = at.first - pointer_.first, dy = at.second - pointer_.second;
            // Updated for the program's own motions too, so that their travel is not added to the
            // owner's next one. After an own move from x 100 to 300, a hand motion to 305 reports
            // 5, not 205.
            pointer_ = at;
            if (xtest_.contains(raw->sourceid) && own_->match(OwnEvents::Kind::motion, 0, now))
                return;
            handler_(RawInput{RawInput::Kind::motion, false, dx, dy});
        }
    }

    std::shared_ptr<OwnEvents> own_;
    std::string display_;
    std::mutex mutex_;
    std::thread thread_;
    // Read end, then write end; both exist from a successful start() until stop().
    int wake_[2] = {-1, -1};
    std::function<Disposition(const RawInput&)> handler_;
    // The watch thread's own while it runs.
    xcb_connection_t* c_ = nullptr;
    std::uint8_t opcode_ = 0;
    xcb_window_t root_ = XCB_NONE;
    xcb_keycode_t escape_ = 0;
    std::set<std::uint16_t> xtest_;
    // The modifier states under which Esc is currently grabbed, kept so that exactly these are
    // released.
    std::vector<std::uint16_t> grabbed_;
    std::pair<int, int> pointer_{0, 0};
};

} // namespace

std::unique_ptr<RawInputWatch> makeXiRawInputWatch(std::shared_ptr<OwnEvents> own, std::string display) {
    return std::make_unique<XiRawInputWatch>(std::move(own), std::move(display));
}

} // namespace tandro::platform::input
