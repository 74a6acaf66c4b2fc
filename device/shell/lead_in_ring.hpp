#pragma once

#include <utility>
#include <vector>

// The most recent timed pieces of a stream within a sliding window, so that what came just before a trigger
// can be taken back when it fires. Times are seconds on one clock of the caller's choice.
namespace tandro::device {

namespace TriggerLeadIn {
/// The lead-in taken before a trigger.
inline constexpr double seconds = 0.3;
} // namespace TriggerLeadIn

template <class Item> struct LeadInRing {
    struct Entry {
        double end = 0;
        double duration = 0;
        Item item;
    };

    /// Pieces ending more than this before the newest one are dropped.
    double keep = 0;
    std::vector<Entry> items{};

    explicit LeadInRing(double keep) : keep(keep) {}

    /// Pieces are pushed in order of their end times; only the front is trimmed.
    void push(Item item, double end, double duration) {
        items.push_back(Entry{end, duration, std::move(item)});
        std::size_t drop = 0;
        while (drop < items.size() && end - items[drop].end > keep) {
            ++drop;
        }
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(drop));
    }

    /// The pieces ending strictly after `t`, in push order.
    std::vector<Item> since(double t) const {
        std::vector<Item> out{};
        for (const auto& entry : items) {
            if (entry.end > t) {
                out.push_back(entry.item);
            }
        }
        return out;
    }

    /// How many seconds of stream `since(t)` holds.
    double seconds(double t) const {
        double total = 0;
        for (const auto& entry : items) {
            if (entry.end > t) {
                total += entry.duration;
            }
        }
        return total;
    }

    void removeAll() { items = {}; }
};

} // namespace tandro::device
