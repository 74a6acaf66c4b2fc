/*
 * Makes the same interval calls on the tracer from makeTracer and on the fake, then checks what
 * the fake records. The state returned by beginInterval carries the id and must be handed to
 * endInterval.
 */
#include "platform/trace/fake_tracer.hpp"
#include "platform/trace/tracer.hpp"

#include <gtest/gtest.h>

namespace tandro::platform {
namespace {

// What the controller relies on, against both tracers: new ids differ, and begin and end never fail.
TEST(Tracer, IdsAreNewAndIntervalsCanBeEnded) {
    const std::shared_ptr<Tracer> tracers[] = {makeTracer("app", "voice"), std::make_shared<FakeTracer>()};
    for (const auto& tracer : tracers) {
        const auto a = tracer->makeSignpostId();
        const auto b = tracer->makeSignpostId();
        EXPECT_NE(a, b);
        const auto state = tracer->beginInterval("turn", a, "A");
        EXPECT_EQ(state.id, a);
        tracer->endInterval("turn", state, "A");
    }
}

TEST(FakeTracer, RecordsAndTellsASecondEnd) {
    FakeTracer tracer;
    const auto state = tracer.beginInterval("conversation", Tracer::exclusiveId, "key");
    EXPECT_EQ(tracer.openCount(), 1u);
    // Ending the same state twice must not throw: the fake records an error line instead, and the
    // open count stays at 0 rather than dropping below it. The empty detail leaves a trailing
    // space in the first end line.
    tracer.endInterval("conversation", state, "");
    tracer.endInterval("conversation", state, "");
    EXPECT_EQ(tracer.lines(), (std::vector<std::string>{"begin conversation key", "end conversation ",
                                                        "end conversation [Error] Interval already ended"}));
    EXPECT_EQ(tracer.openCount(), 0u);
}

} // namespace
} // namespace tandro::platform
