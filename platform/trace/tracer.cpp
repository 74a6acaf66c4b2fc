/*
 * Supplies a tracer that discards its intervals, so callers can trace without checking for a
 * profiler.
 */
#include "platform/trace/tracer.hpp"

namespace tandro::platform {
namespace {

class SilentTracer final : public Tracer {
public:
    // Counts up from 1, as ids must differ even when nothing records them.
    SignpostId makeSignpostId() override { return ++last_; }
    IntervalState beginInterval(std::string_view, SignpostId id, std::string_view) override {
        return {id, 0};
    }
    void endInterval(std::string_view, const IntervalState&, std::string_view) override {}

private:
    SignpostId last_ = 0;
};

} // namespace

std::shared_ptr<Tracer> makeTracer(std::string, std::string) {
    return std::make_shared<SilentTracer>();
}

} // namespace tandro::platform
