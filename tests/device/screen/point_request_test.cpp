#include "device/screen/point_request.hpp"

#include "device/device_data_error.hpp"
#include "device/screen/point_match.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tandro::device {
namespace {

JSONObject object(std::string_view json) {
    return *JSONValue::parse(json).ifObject();
}

PointRequest request(std::string_view json) {
    return PointRequest(object(json));
}

std::string refusal(std::string_view json) {
    try {
        request(json);
    } catch (const DeviceDataError& error) {
        return error.message;
    }
    return "accepted";
}

PointStep step(std::string label, std::optional<std::string> role = std::nullopt) {
    return {std::move(label), std::nullopt, std::move(role), std::nullopt};
}

TEST(PointRequest, StepsFromTheArrayOrTheTopLevel) {
    struct Row {
        const char* json;
        std::vector<PointStep> steps;
    };
    const Row rows[] = {
        {R"({"steps":[{"label":"Save"},{"label":"Export","role":"Button"}]})",
         {step("Save"), step("Export", "button")}},
        // Elements that are no objects and objects without a label are dropped.
        {R"({"steps":[3,"Save",{"hint":"x"},{"label":"  "},{"label":"Open"}]})", {step("Open")}},
        {R"({"label":"Save","role":"ANY"})", {step("Save")}},
        {R"({"steps":[],"label":"Save"})", {step("Save")}},
        {R"({"steps":"Save","label":"Print"})", {step("Print")}},
        {R"({"steps":[1,2],"label":"Print"})", {step("Print")}},
        {R"({"label":"Print","role":"slider"})", {step("Print", "slider")}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(request(row.json).steps, row.steps) << row.json;
    }
}

TEST(PointRequest, RefusedWithoutAReadableStep) {
    const std::string message = "Say what to point at (a label as it appears on screen).";
    for (const char* json :
         {R"({})", R"({"label":""})", R"({"label":" \n "})", R"({"steps":[{"role":"button"}]})",
          R"({"steps":[{"hint":"x"}],"label":"Save"})", R"({"title":"Find it"})"}) {
        EXPECT_EQ(refusal(json), message) << json;
    }
}

TEST(PointRequest, AtMostFifteenStepsOfTheFirstFifteenObjects) {
    std::string many = R"({"steps":[)";
    for (int i = 0; i < 20; ++i) {
        many += (i ? "," : "") + std::string(R"({"label":"Item )") + std::to_string(i) + R"("})";
    }
    many += "]}";
    const auto all = request(many);
    ASSERT_EQ(all.steps.size(), PointRequest::maxSteps);
    EXPECT_EQ(all.steps.back().label, "Item 14");

    // Objects after the fifteenth are never read, even when earlier ones are dropped.
    std::string dropped = R"({"steps":[)";
    for (int i = 0; i < 16; ++i) {
        dropped += (i ? "," : "") + std::string(i < 15 ? R"({"hint":"none"})" : R"({"label":"Late"})");
    }
    dropped += "]}";
    EXPECT_EQ(refusal(dropped), "Say what to point at (a label as it appears on screen).");
}

TEST(PointRequest, TextsAreTrimmedCutAndShowTheirLineBreaks) {
    const auto r = request(R"({"title":"  )" + std::string(70, 't') +
                           R"(","steps":[{"label":" Save\nAll ","hint":"a\rb\nc"},{"label":")" +
                           std::string(90, 'x') + R"(","hint":"   "}]})");
    EXPECT_EQ(r.title, std::string(60, 't'));
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_EQ(r.steps[0].label, "Save \u23ce All");
    EXPECT_EQ(r.steps[0].hint, "a b \u23ce c");
    EXPECT_EQ(r.steps[1].label, std::string(80, 'x'));
    EXPECT_EQ(r.steps[1].hint, "");
    // The shown line break still matches the name it stands for.
    EXPECT_EQ(PointMatch::score({"Save All"}, "AXStaticText", r.steps[0].label, std::nullopt, true), 90);
    // Characters, not bytes: an accented label is cut after 80 letters.
    std::string accents;
    for (int i = 0; i < 85; ++i) {
        accents += "\u00e9";
    }
    EXPECT_EQ(request(R"({"label":")" + accents + R"("})").steps[0].label.size(), 160u);
    EXPECT_EQ(request(R"({"label":"Save"})").title, std::nullopt);
}

TEST(PointRequest, APointOnlyWithTwoFiniteNumbersNotNegative) {
    struct Row {
        const char* point;
        std::optional<ScreenPoint> expected;
    };
    const Row rows[] = {
        {R"({"x":10,"y":20.5})", ScreenPoint{10, 20.5}},
        {R"({"x":0,"y":0})", ScreenPoint{0, 0}},
        {R"({"x":-1,"y":20})", std::nullopt},
        {R"({"x":10})", std::nullopt},
        {R"({"x":"10","y":20})", std::nullopt},
        {R"([10,20])", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto s =
            PointRequest::step(object(R"({"label":"Save","point":)" + std::string(row.point) + "}"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->point, row.expected) << row.point;
    }
    JSONObject infinite = object(R"({"label":"Save"})");
    infinite["point"] = JSONObject{{"x", std::numeric_limits<double>::infinity()}, {"y", 1.0}};
    EXPECT_EQ(PointRequest::step(infinite)->point, std::nullopt);
}

} // namespace
} // namespace tandro::device
