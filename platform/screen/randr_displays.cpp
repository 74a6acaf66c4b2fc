/*
 * Lists the monitors of an X server over one xcb connection that is opened on first use and kept.
 * A call to all() takes the mutex, makes sure the connection works, asks RandR for the monitors
 * and falls back to the root window when that yields none. main() is built on all(), so it works
 * for any Displays implementation.
 */
#include "platform/screen/displays.hpp"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <mutex>

namespace tandro::platform::screen {

// Works on a single snapshot from all(), so the primary test and the fallback see the same list.
std::optional<Display> Displays::main() {
    const auto list = all();
    for (const auto& d : list)
        if (d.primary)
            return d;
    if (list.empty())
        return std::nullopt;
    return list.front();
}

namespace {

// Frees a malloc'ed xcb reply at the end of the scope. It must not be copied, since both copies
// would free the same pointer.
template <class T> struct Freed {
    T* p;
    ~Freed() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

class RandrDisplays final : public Displays {
public:
    explicit RandrDisplays(std::string display) : display_(std::move(display)) {}
    ~RandrDisplays() override {
        if (connection_)
            xcb_disconnect(connection_);
    }

    std::vector<Display> all() override {
        std::lock_guard lock(mutex_);
        if (!connect())
            return {};
        auto out = monitors();
        // A connection that broke during the queries also leaves the list short or empty, so this
        // test has to come before the root window fallback.
        if (xcb_connection_has_error(connection_))
            return {};
        if (out.empty())
            out.push_back(rootDisplay());
        return out;
    }

private:
    bool connect() {
        if (connection_ && !xcb_connection_has_error(connection_))
            return true;
        // A connection in error stays unusable, so it is released and a new one is opened in its
        // place.
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            // xcb_connect returns an object even when it fails, and that object still has to be
            // released.
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return false;
        }
        // Points into the setup data that the connection owns, so it is fetched again after each
        // connect. This is the server's first screen.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        Freed<xcb_randr_query_version_reply_t> version{
            xcb_randr_query_version_reply(connection_, xcb_randr_query_version(connection_, 1, 5), nullptr)};
        // Monitor queries came with RandR 1.5: 1.4 gives false, 1.5 and 2.0 give true. A null
        // reply gives false as well.
        monitorsKnown_ = version && (version->major_version > 1 ||
                                     (version->major_version == 1 && version->minor_version >= 5));
        return true;
    }

    std::vector<Display> monitors() {
        std::vector<Display> out;
        if (!monitorsKnown_)
            return out;
        // The last argument, 1, asks for active monitors only.
        Freed<xcb_randr_get_monitors_reply_t> reply{xcb_randr_get_monitors_reply(
            connection_, xcb_randr_get_monitors(connection_, root_->root, 1), nullptr)};
        if (!reply)
            return out;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.p); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const auto* m = it.data;
            if (m->width == 0 || m->height == 0)
                continue;
            // Reading the name can cost a further round trip per monitor; m stays valid meanwhile
            // because reply lives until the function returns.
            out.push_back({atomName(m->name), m->x, m->y, m->width, m->height, m->primary != 0, 1.0});
        }
        return out;
    }

    Display rootDisplay() const {
        return {{}, 0, 0, root_->width_in_pixels, root_->height_in_pixels, true, 1.0};
    }

    std::string atomName(xcb_atom_t atom) {
        if (atom == XCB_ATOM_NONE)
            return {};
        Freed<xcb_get_atom_name_reply_t> reply{
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr)};
        if (!reply)
            return {};
        // The name in the reply has no terminating zero, so its length must be passed along.
        return std::string(xcb_get_atom_name_name(reply.p),
                           static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.p)));
    }

    std::string display_;
    std::mutex mutex_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* root_ = nullptr;
    bool monitorsKnown_ = false;
};

} // namespace

std::unique_ptr<Displays> makeRandrDisplays(std::string display) {
    return std::make_unique<RandrDisplays>(std::move(display));
}

} // namespace tandro::platform::screen
