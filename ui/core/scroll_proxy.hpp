#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/core/geometry.hpp"

namespace tandro::ui {

// Asks a scroll view to bring the child with a given identity into view. The renderer listens; tests read
// the last request.
class ScrollProxy {
public:
    struct Request {
        std::string key;
        UnitPoint anchor;
        std::uint64_t serial = 0;
        // Ends following: see `keepPlace`.
        bool keepsPlace = false;
    };

    // The scroll is kept to while the content grows, until the person scrolls themselves.
    void scrollTo(std::string key, UnitPoint anchor = UnitPoint::center()) {
        ask(Request{std::move(key), anchor, ++serial_});
    }
    // Ends following the last scroll asked for: one still to be done is done, and after it what shows stays
    // where it is as the content grows or the room for it changes.
    void keepPlace() { ask(Request{{}, UnitPoint::center(), ++serial_, true}); }
    [[nodiscard]] const std::optional<Request>& lastRequest() const { return last_; }
    // A request made while no renderer listened (a view asking as it first appears, before it is on the
    // screen) goes to the next one that does.
    void setListener(std::function<void(const Request&)> listener) {
        listener_ = std::move(listener);
        if (listener_ && unheard_ && last_) {
            unheard_ = false;
            listener_(*last_);
        }
    }

private:
    void ask(Request request) {
        last_ = std::move(request);
        unheard_ = !listener_;
        if (listener_)
            listener_(*last_);
    }

    std::optional<Request> last_{};
    bool unheard_ = false;
    std::uint64_t serial_ = 0;
    std::function<void(const Request&)> listener_;
};

} // namespace tandro::ui
