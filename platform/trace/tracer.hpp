#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tandro::platform {

/// Named intervals for a profiler (signposts), per subsystem and category. Nothing in the program reads them
/// back: on this desktop the tracer does nothing, and tests use the recording fake to check the intervals.
class Tracer {
public:
    using SignpostId = std::uint64_t;
    /// The one fixed id for intervals of a kind that never overlap.
    static constexpr SignpostId exclusiveId = 0xEEEEB0B5B2B2EEEEull;

    /// What an interval's end needs of its begin.
    struct IntervalState {
        SignpostId id = 0;
        std::uint64_t token = 0;
        bool operator==(const IntervalState&) const = default;
    };

    virtual ~Tracer() = default;
    /// A new id, different from every earlier one of this tracer.
    virtual SignpostId makeSignpostId() = 0;
    virtual IntervalState beginInterval(std::string_view name, SignpostId id, std::string_view message) = 0;
    virtual void endInterval(std::string_view name, const IntervalState& state, std::string_view message) = 0;
};

/// Makes the tracer of a subsystem and category.
using TracerFactory = std::function<std::shared_ptr<Tracer>(std::string subsystem, std::string category)>;

/// The desktop's tracer: every call does nothing.
std::shared_ptr<Tracer> makeTracer(std::string subsystem, std::string category);

} // namespace tandro::platform
