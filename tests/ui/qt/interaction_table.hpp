#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ui/ui.hpp"

// One table of interactions, run on both hosts: the headless host the view tests use and the Qt renderer
// with real widgets and real input events. Each row mounts a small view, gives it input and checks what
// follows through a driver either host implements, so that the two cannot drift apart.
namespace tandro::ui::interaction {

// What a row's view writes as things happen (actions run, bindings set), read back by its check.
struct Record {
    std::vector<std::string> events;
    void note(std::string what) { events.push_back(std::move(what)); }
};
using RecordPtr = std::shared_ptr<Record>;

// A host under test. Elements are named by their test id; a name that shows nothing fails the row.
class Driver {
public:
    virtual ~Driver() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;

    // Input, as the person gives it. Each ends with the host settled.
    virtual void click(const std::string& testId) = 0;
    virtual void doubleClick(const std::string& testId) = 0;
    // A key to whatever has the keyboard (or the window), with its modifiers.
    virtual void key(Key key, KeyModifiers modifiers = KeyModifiers::none) = 0;
    virtual void tab(bool backward = false) = 0;
    // Focuses the field and types the text key by key.
    virtual void type(const std::string& testId, std::string_view text) = 0;
    // Types into the field and clicks the other element at once, nothing settled between them: as fast as a
    // person who clicks Send right after the last key.
    virtual void typeThenClick(const std::string& field, std::string_view text,
                               const std::string& testId) = 0;
    virtual void settle() = 0;

    // What follows.
    [[nodiscard]] virtual bool shows(const std::string& testId) = 0;
    [[nodiscard]] virtual bool showsText(const std::string& text) = 0;
    // The test id of what has the keyboard (its nearest view with one); "" when nothing has it.
    [[nodiscard]] virtual std::string focused() = 0;
    // Whether the element draws a focus mark now (on the headless host: whether it has the keyboard and can
    // take it, as nothing is drawn there).
    [[nodiscard]] virtual bool focusMarkShown(const std::string& testId) = 0;
    // A text field's text.
    [[nodiscard]] virtual std::string value(const std::string& testId) = 0;
    // Whether a row shows as its list's selected one.
    [[nodiscard]] virtual bool rowSelected(const std::string& testId) = 0;
    // Whether assistive technology finds a button of that name, in a popover too.
    [[nodiscard]] virtual bool accessibleButton(const std::string& name) = 0;
    // Whether the element shows within the scroll view it is in.
    [[nodiscard]] virtual bool inView(const std::string& testId) = 0;

    // Chooses a segment of a segmented picker by its title, as a click on it would.
    virtual void chooseSegment(const std::string& testId, const std::string& title) = 0;
    // A screen reader's press on the element.
    virtual void accessibilityPress(const std::string& testId) = 0;
    // The title the top sheet's title bar, or else a pushed page's bar, shows ("" when none).
    [[nodiscard]] virtual std::string title() = 0;
    // The title of the segment a segmented picker shows as chosen.
    [[nodiscard]] virtual std::optional<std::string> chosenSegment(const std::string& testId) = 0;
    // What assistive technology reads as the element's value.
    [[nodiscard]] virtual std::string accessibleValue(const std::string& testId) = 0;
    // Where the element is laid out in the window; none on a host that lays nothing out (the headless one).
    [[nodiscard]] virtual std::optional<Rect> placed(const std::string& testId) = 0;
    // The lines the element's texts are drawn in, as they read (with an ellipsis where cut); none on a host
    // that draws nothing (the headless one).
    [[nodiscard]] virtual std::optional<std::vector<std::string>> lines(const std::string& testId) = 0;
};

struct Row {
    std::string name{};
    // The view to mount; it notes what happens in the record.
    std::function<Node(const RecordPtr&)> view{};
    std::function<void(Driver&)> input{};
    // Asserts (gtest EXPECT_/ASSERT_) what must follow.
    std::function<void(Driver&, const Record&)> check{};
    ColorScheme scheme = ColorScheme::light;
    Size windowSize{480, 360};
};

// Runs a row on one host.
void runHeadless(const Row& row);
void runQt(const Row& row);

// The one suite: each row on both hosts. A group of rows joins it from its own file with
// INTERACTION_ROWS(Group, function returning the rows).
class InteractionTable : public ::testing::TestWithParam<Row> {};
std::string rowName(const ::testing::TestParamInfo<Row>& info);

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.name;
}

} // namespace tandro::ui::interaction

#define INTERACTION_ROWS(group, rows)                                                                        \
    INSTANTIATE_TEST_SUITE_P(group, InteractionTable, ::testing::ValuesIn(rows()), rowName)
