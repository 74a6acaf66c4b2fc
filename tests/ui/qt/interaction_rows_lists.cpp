#include <gtest/gtest.h>

#include "tests/ui/qt/interaction_table.hpp"

namespace tandro::ui::interaction {

namespace {

using Events = std::vector<std::string>;

Node noting(const RecordPtr& record, const std::string& title) {
    return Button(title, [record, title] { record->note(title); }).testId(title);
}

std::vector<Row> listRows() {
    return {
        Row{.name = "a click on a button runs its action",
            .view =
                [](const RecordPtr& r) {
                    return VStack({noting(r, "Save"), noting(r, "Other")});
                },
            .input = [](Driver& d) { d.click("Save"); },
            .check = [](Driver&, const Record& r) { EXPECT_EQ(r.events, Events{"Save"}); }},
    };
}

} // namespace

INTERACTION_ROWS(Lists, listRows);

} // namespace tandro::ui::interaction
