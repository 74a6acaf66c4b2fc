#include "qt_test_support.hpp"

#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/inbox/inbox_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace tandro;

// The conversation shown alone, at the widths the section has in a window of 720 and 800 points, gives the
// person's name all the room its buttons leave: cut only where that is too little, never beside a gap.
TEST(InboxScreenshot, TheLoneConversationsNameTakesTheRoomItsButtonsLeave) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const int width : {472, 552}) {
        SCOPED_TRACE(width);
        auto inbox = std::make_shared<InboxModel>(nullptr, std::string("org-demo"));
        inbox->showDemo(*InboxDemo::list());
        const auto row = inbox->rows.peek().at(1);
        inbox->selected = row.threadId;
        ui::Environment env;
        env.locale = "en_US";
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, InboxView{inbox, {}}, width, 700);
        const ui::qt::TextWidget* name = nullptr;
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>())
            if (t->isVisible() && t->look().text == QString::fromStdString(row.name) &&
                (!name || t->mapTo(&window, QPoint()).y() < name->mapTo(&window, QPoint()).y()))
                name = t;
        ASSERT_TRUE(name) << "the top bar names " << row.name;
        // The name's view and the next view along the bar (a spacer is room, not a view).
        const QWidget* view = name->parentWidget();
        const QWidget* bar = view ? view->parentWidget() : nullptr;
        ASSERT_TRUE(view && bar);
        int next = bar->width();
        for (const auto* v : bar->findChildren<ui::qt::NodeView*>(Qt::FindDirectChildrenOnly))
            if (v->isVisible() && v->kind() != ui::Kind::Spacer && v->x() > view->x())
                next = std::min(next, v->x());
        if (name->cutNow()) {
            EXPECT_LE(next - (view->x() + view->width()), 12 + 1) << "the name is cut with room beside it";
            EXPECT_GE(name->width() + 1, view->width()) << "the name is cut short of its view";
        }
    }
}
