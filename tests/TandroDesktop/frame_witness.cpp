#include "tests/TandroDesktop/frame_witness.hpp"

#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <vector>

// Xlib's names (None, Bool, Status...) clash with others': its headers stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>
#include <X11/extensions/sync.h>
#include <X11/extensions/syncproto.h>

namespace tandro::test {

namespace {

// The counters a window names for the window manager to wait on.
std::vector<std::uint32_t> countersOf(Display* display, std::uint32_t window) {
    std::vector<std::uint32_t> counters;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // A window gone already names none (Xlib's own handler would end the test).
    const auto was = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const bool read =
        XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_SYNC_REQUEST_COUNTER", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &value) == Success;
    XSetErrorHandler(was);
    if (read && value && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            counters.push_back(static_cast<std::uint32_t>(reinterpret_cast<const unsigned long*>(value)[i]));
    if (value)
        XFree(value);
    return counters;
}

} // namespace

struct FrameWitness::X {
    Display* control = nullptr;
    Display* data = nullptr; // RECORD's replies come on a connection of their own
    XSyncAlarm alarm = 0;
    XRecordContext context = 0;
    int syncEvent = 0;
    Atom drawn = 0;
    std::uint32_t window = 0;
    std::uint32_t counter = 0;
    int shm = 0;  // the MIT-SHM extension's request code, or 0
    int sync = 0; // SYNC's
    bool odd = false;
    int* drawnCount = nullptr;
    int* inFrames = nullptr;
    int* outsideFrames = nullptr;
    // Of the windows mapped while it watches: the counters' last values, each window's second counter, and
    // the value it had as each window with two was mapped.
    Atom counters = 0;
    std::uint32_t idMask = 0; // the bits of a resource's id its client chooses
    std::map<std::uint32_t, std::uint64_t> values;
    std::map<std::uint32_t, std::uint32_t> extended;
    std::vector<std::uint64_t>* maps = nullptr;

    // The window's second counter: as its property was set while watched, else as it is now (a window
    // made before and mapped again).
    std::optional<std::uint32_t> extendedOf(std::uint32_t window) {
        if (const auto it = extended.find(window); it != extended.end())
            return it->second;
        const auto both = countersOf(control, window);
        if (both.size() != 2)
            return std::nullopt;
        return extended[window] = both[1];
    }

    static void recorded(XPointer closure, XRecordInterceptData* d) {
        auto* x = reinterpret_cast<X*>(closure);
        if (d->category == XRecordFromClient && d->data_len == 2 && d->data[0] == X_MapWindow) {
            // The program's own maps, not the window manager's of the program's windows.
            const std::uint32_t window = reinterpret_cast<const std::uint32_t*>(d->data)[1];
            if ((window & ~x->idMask) == d->id_base)
                if (const auto counter = x->extendedOf(window))
                    x->maps->push_back(x->values[*counter]);
        } else if (d->category == XRecordFromClient && d->data_len >= 4) {
            // The request's code, its extension's own, and its first words: a counter and its value (high,
            // low), or the drawable an image goes to (after a long request's length of 32 bits).
            const unsigned char code = d->data[0];
            const unsigned char minor = d->data[1];
            const auto* words = reinterpret_cast<const std::uint32_t*>(d->data);
            const bool longRequest = d->data[2] == 0 && d->data[3] == 0;
            if (code == x->sync && (minor == X_SyncSetCounter || minor == X_SyncCreateCounter)) {
                x->values[words[1]] = static_cast<std::uint64_t>(words[2]) << 32 | words[3];
                if (words[1] == x->counter)
                    x->odd = words[3] % 2 != 0;
            } else if (code == X_ChangeProperty && words[2] == x->counters && d->data[16] == 32 &&
                       words[5] == 2 && d->data_len >= 8) {
                x->extended[words[1]] = words[7];
            } else if (code == X_PutImage && words[longRequest ? 2 : 1] == x->window)
                ++*(x->odd ? x->inFrames : x->outsideFrames);
            else if (code == x->shm && minor == X_ShmPutImage && words[1] == x->window)
                ++*(x->odd ? x->inFrames : x->outsideFrames);
        } else if (d->category == XRecordFromServer && d->data_len * 4 >= sizeof(xEvent)) {
            const auto* event = reinterpret_cast<const xEvent*>(d->data);
            if ((event->u.u.type & 0x7f) == ClientMessage && event->u.clientMessage.window == x->window &&
                event->u.clientMessage.u.l.type == x->drawn)
                ++*x->drawnCount;
        }
        XRecordFreeData(d);
    }

    ~X() {
        if (data && context) {
            XRecordDisableContext(control, context);
            XSync(control, False);
            XRecordFreeContext(control, context);
        }
        if (alarm)
            XSyncDestroyAlarm(control, alarm);
        if (data)
            XCloseDisplay(data);
        if (control)
            XCloseDisplay(control);
    }
};

FrameWitness::FrameWitness(const std::string& display, std::uint32_t window) : x_(std::make_unique<X>()) {
    x_->window = window;
    x_->drawnCount = &drawn_;
    x_->inFrames = &inFrames_;
    x_->outsideFrames = &outsideFrames_;
    x_->maps = &maps_;
    x_->control = XOpenDisplay(display.c_str());
    x_->data = XOpenDisplay(display.c_str());
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!x_->control || !x_->data) {
        missing_ = "no connection to " + display;
        return;
    }
    if (!XSyncQueryExtension(x_->control, &x_->syncEvent, &error) ||
        !XSyncInitialize(x_->control, &major, &minor)) {
        missing_ = "the X server has no SYNC extension";
        return;
    }
    if (!XRecordQueryVersion(x_->control, &major, &minor)) {
        missing_ = "the X server has no RECORD extension";
        return;
    }
    counters_ = countersOf(x_->control, window);
    if (counters_.size() != 2) {
        missing_ = "the window advertises " + std::to_string(counters_.size()) + " counters";
        return;
    }
    // Each value it takes: the alarm fires as the counter passes the last value seen by one.
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = counters_[1];
    attributes.trigger.value_type = XSyncRelative;
    XSyncIntToValue(&attributes.trigger.wait_value, 1);
    attributes.trigger.test_type = XSyncPositiveComparison;
    XSyncIntToValue(&attributes.delta, 1);
    attributes.events = True;
    x_->alarm = XSyncCreateAlarm(x_->control,
                                 XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType |
                                     XSyncCADelta | XSyncCAEvents,
                                 &attributes);
    x_->drawn = XInternAtom(x_->control, "_NET_WM_FRAME_DRAWN", False);
    x_->counters = XInternAtom(x_->control, "_NET_WM_SYNC_REQUEST_COUNTER", False);
    xcb_connection_t* setup = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(setup))
        x_->idMask = xcb_get_setup(setup)->resource_id_mask;
    xcb_disconnect(setup);
    x_->counter = counters_[1];
    XSyncValue now;
    if (XSyncQueryCounter(x_->control, x_->counter, &now))
        x_->odd = XSyncValueLow32(now) % 2 != 0;
    int event = 0;
    XQueryExtension(x_->control, "MIT-SHM", &x_->shm, &event, &error);
    XQueryExtension(x_->control, "SYNC", &x_->sync, &event, &error);
    // What the window manager sends the window, and the counter's values and images the program sends.
    XRecordClientSpec clients = XRecordAllClients;
    std::vector<XRecordRange*> ranges;
    ranges.push_back(XRecordAllocRange());
    ranges.back()->delivered_events.first = ClientMessage;
    ranges.back()->delivered_events.last = ClientMessage;
    for (const unsigned char request : {X_PutImage, X_MapWindow, X_ChangeProperty}) {
        ranges.push_back(XRecordAllocRange());
        ranges.back()->core_requests.first = request;
        ranges.back()->core_requests.last = request;
    }
    for (const int code : {x_->shm, x_->sync})
        if (code != 0) {
            ranges.push_back(XRecordAllocRange());
            ranges.back()->ext_requests.ext_major.first = static_cast<unsigned char>(code);
            ranges.back()->ext_requests.ext_major.last = static_cast<unsigned char>(code);
            ranges.back()->ext_requests.ext_minor.first =
                code == x_->shm ? X_ShmPutImage : X_SyncCreateCounter;
            ranges.back()->ext_requests.ext_minor.last = code == x_->shm ? X_ShmPutImage : X_SyncSetCounter;
        }
    x_->context =
        XRecordCreateContext(x_->control, 0, &clients, 1, ranges.data(), static_cast<int>(ranges.size()));
    for (XRecordRange* range : ranges)
        XFree(range);
    XSync(x_->control, False);
    XRecordEnableContextAsync(x_->data, x_->context, &X::recorded, reinterpret_cast<XPointer>(x_.get()));
    XFlush(x_->data);
}

FrameWitness::~FrameWitness() = default;

void FrameWitness::poll() {
    if (!missing_.empty())
        return;
    while (XPending(x_->control) > 0) {
        XEvent event;
        XNextEvent(x_->control, &event);
        if (event.type == x_->syncEvent + XSyncAlarmNotify) {
            const auto& alarm = reinterpret_cast<const XSyncAlarmNotifyEvent&>(event);
            values_.push_back(static_cast<std::uint64_t>(XSyncValueHigh32(alarm.counter_value)) << 32 |
                              XSyncValueLow32(alarm.counter_value));
        }
    }
    XPending(x_->data);
    XRecordProcessReplies(x_->data);
}

} // namespace tandro::test
