#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

using namespace tandro;

namespace {

// Where the view with this test id lies in the window, as drawn.
QRect placed(QWidget& window, const std::string& id) {
    for (auto* v : window.findChildren<ui::qt::NodeView*>())
        if (v->isVisible() && v->testId() == id)
            return QRect(v->mapTo(&window, QPoint(0, 0)), v->size());
    return {};
}

// The room a page keeps under its rows, on the screen: a note with no retry takes its own height alone, and
// the room kept while a call is out is a note's, with a retry line's under it only where the page offers one.
TEST(NoteRoomOnScreen, ANoteWithNothingMoreToSayKeepsNoRoomUnderIt) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    const auto roomAbove = [](ui::Node room) {
        ui::Node after = ui::Text("After");
        after.testId("after");
        ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {room, after}),
                         720, 480);
        return std::pair{placed(window, "problem-note"), placed(window, "after")};
    };
    const Problem offline{"You\u2019re offline.", "Connect to the internet, then try again.",
                          Problem::Tone::attention};
    // A note alone: what comes after it lies right under it.
    const auto [note, after] = roomAbove(noteRoom(true, offline));
    ASSERT_FALSE(note.isEmpty());
    EXPECT_LE(after.top() - note.bottom() - 1, 1) << "no room under the note";
    // While a call is out with nothing to say yet: a note's room, and a retry line's more where one comes.
    const int noteOnly = roomAbove(noteRoom(true, {}, NoteRoomHolds::note)).second.top();
    const int withRetry = roomAbove(noteRoom(true, {}, NoteRoomHolds::noteAndRetry)).second.top();
    EXPECT_LE(std::abs(noteOnly - after.top()), 1) << "the room of a note, as the note takes";
    EXPECT_GT(withRetry - noteOnly, 10) << "a retry line's room more";
}

} // namespace
