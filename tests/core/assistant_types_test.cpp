/*
 * Checks value equality of the assistant's event, message, result, approval and tool-call types,
 * and that the approval interface can be implemented with coroutines. The inequality checks vary a
 * single field or alternative, so a comparison that skips it fails. The last test runs a small
 * stub's tasks to completion in a test world.
 */
#include "core/assistant/approval_source.hpp"
#include "core/assistant/assistant_event.hpp"
#include "core/assistant/assistant_message.hpp"
#include "core/assistant/device_tool_call.hpp"
#include "core/assistant/device_tool_result.hpp"
#include "core/assistant/pending_approval.hpp"

#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tandro;

TEST(AssistantTypes, EventsAreEqualOnlyInTheSameCase) {
    // Both hold the same strings, so only the alternative tells them apart.
    EXPECT_NE(AssistantEvent(AssistantEvent::TurnText{"t", "x"}),
              AssistantEvent(AssistantEvent::TurnEnded{"t", "x"}));
    EXPECT_NE(AssistantEvent(AssistantEvent::Accepted{"m"}),
              AssistantEvent(AssistantEvent::TurnStarted{"m"}));
    EXPECT_EQ(AssistantEvent(AssistantEvent::Failed{"m", "r"}),
              AssistantEvent(AssistantEvent::Failed{"m", "r"}));
    EXPECT_NE(AssistantEvent(AssistantEvent::Failed{"m", "r"}),
              AssistantEvent(AssistantEvent::Failed{"m", "s"}));
    AssistantEvent event = AssistantEvent::TurnText{"t", "hi"};
    EXPECT_TRUE(event.is<AssistantEvent::TurnText>());
    EXPECT_EQ(event.as<AssistantEvent::TurnText>().text, "hi");
}

TEST(AssistantTypes, MessagesAndResultsCompareEveryField) {
    AssistantMessage a{"1", "hello", false, {"x"}};
    EXPECT_EQ(a, (AssistantMessage{"1", "hello", false, {"x"}}));
    EXPECT_NE(a, (AssistantMessage{"1", "hello", true, {"x"}}));
    EXPECT_NE(a, (AssistantMessage{"1", "hello", false, {}}));
    EXPECT_EQ((DeviceToolResult{"c", true, "done"}), (DeviceToolResult{"c", true, "done"}));
    EXPECT_NE((DeviceToolResult{"c", true, "done"}), (DeviceToolResult{"c", false, "done"}));
}

TEST(AssistantTypes, AnAbsentReasonDiffersFromAnEmptyOne) {
    PendingApproval a{"id", "kind", "title", std::nullopt, 2, "pending", 0};
    PendingApproval b = a;
    b.reason = "";
    EXPECT_NE(a, b);
    // Clearing the optional brings equality back, which shows that the reason was the sole
    // difference.
    b.reason.reset();
    EXPECT_EQ(a, b);
}

TEST(AssistantTypes, ToolCallInputsCompareWithoutOrder) {
    auto one = JSONValue::parse(R"({"a":1,"b":[true,"x"]})");
    // The keys are swapped and 1 is written as 1.0, so equality must go by key and numeric value,
    // not by position or spelling. The order inside the array is kept the same.
    auto two = JSONValue::parse(R"({"b":[true,"x"],"a":1.0})");
    // The dereference needs the parsed value to be an object, as both literals are.
    DeviceToolCall a{"c", "shell", *one.ifObject()};
    DeviceToolCall b{"c", "shell", *two.ifObject()};
    EXPECT_EQ(a, b);
    b.input["a"] = JSONValue(2.0);
    EXPECT_NE(a, b);
}

namespace {

// The seams compile and can be implemented as the adapters will.
class FixedApprovals final : public ApprovalSource {
public:
    rt::Task<std::vector<PendingApproval>> pending() override {
        co_return std::vector<PendingApproval>{{"a1", "refund", "Refund Ana", std::nullopt, 1, "pending", 5}};
    }
    // The id is taken by value so that the coroutine frame holds its own copy; a reference could
    // dangle while the task is suspended.
    rt::Task<PendingApproval> decide(std::string id, bool approve) override {
        co_return PendingApproval{
            id, "refund", "Refund Ana", std::nullopt, 1, approve ? "approved" : "denied", 5};
    }
};

} // namespace

TEST(AssistantTypes, AnApprovalSourceAnswersThroughTasks) {
    rt::test::World world;
    FixedApprovals source;
    EXPECT_EQ(world.run(source.pending()).size(), 1u);
    EXPECT_EQ(world.run(source.decide("a1", false)).status, "denied");
}
