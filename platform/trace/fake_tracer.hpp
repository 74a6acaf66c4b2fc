#pragma once

#include "platform/trace/tracer.hpp"

#include <set>
#include <vector>

namespace tandro::platform {

/// Records every begin and end, for tests. Ending an interval a second time records the platform's own
/// message for it, "[Error] Interval already ended", as the system signposter does.
class FakeTracer final : public Tracer {
public:
    struct Entry {
        enum class Kind { begin, end };
        Kind kind = Kind::begin;
        std::string name;
        SignpostId id = 0;
        std::string message;
        bool operator==(const Entry&) const = default;
    };

    FakeTracer(std::string subsystem = {}, std::string category = {})
        : subsystem(std::move(subsystem)), category(std::move(category)) {}

    /// A factory that hands out this one tracer and remembers what it was made for.
    static TracerFactory factoryFor(std::shared_ptr<FakeTracer> tracer) {
        return [tracer](std::string subsystem, std::string category) {
            tracer->subsystem = std::move(subsystem);
            tracer->category = std::move(category);
            return tracer;
        };
    }

    SignpostId makeSignpostId() override { return ++lastId_; }
    IntervalState beginInterval(std::string_view name, SignpostId id, std::string_view message) override {
        entries.push_back({Entry::Kind::begin, std::string(name), id, std::string(message)});
        const IntervalState state{id, ++lastToken_};
        open_.insert(state.token);
        return state;
    }
    void endInterval(std::string_view name, const IntervalState& state, std::string_view message) override {
        const bool wasOpen = open_.erase(state.token) > 0;
        entries.push_back({Entry::Kind::end, std::string(name), state.id,
                           wasOpen ? std::string(message) : std::string("[Error] Interval already ended")});
    }

    /// The intervals still open.
    std::size_t openCount() const { return open_.size(); }
    /// "begin turn A", "end conversation " …: one line per entry, for compact assertions.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            out.push_back(std::string(e.kind == Entry::Kind::begin ? "begin " : "end ") + e.name + " " +
                          e.message);
        }
        return out;
    }

    std::string subsystem;
    std::string category;
    std::vector<Entry> entries;

private:
    SignpostId lastId_ = 0;
    std::uint64_t lastToken_ = 0;
    std::set<std::uint64_t> open_;
};

} // namespace tandro::platform
