#include "qt_test_support.hpp"

#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/inbox/inbox_row_view.hpp"
#include "TandroApp/inbox/inbox_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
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

// The view menu's title reads whole wherever its row has room: beside the conversation (the list's column of
// a wide window) and alone in a narrow one; cut only where the row's other controls leave too little.
TEST(InboxScreenshot, TheViewTitleReadsWholeWhereItsRowHasRoom) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const int width : {1180, 880, 500}) {
        SCOPED_TRACE(width);
        auto inbox = std::make_shared<InboxModel>(nullptr, std::string("org-demo"));
        inbox->showDemo(*InboxDemo::list());
        inbox->shown = InboxShown::drafts;
        ui::Environment env;
        env.locale = "en_US";
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, InboxView{inbox, {}}, width, 700);
        const ui::qt::TextWidget* title = nullptr;
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>())
            if (t->isVisible() && t->look().text == QStringLiteral("Drafts for your OK"))
                title = t;
        ASSERT_TRUE(title) << "the view menu names the view";
        const QPoint at = title->mapTo(&window, QPoint());
        int next = window.width();
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>())
            if (t->isVisible() && t->look().text == QStringLiteral("Everything"))
                next = t->mapTo(&window, QPoint()).x();
        EXPECT_FALSE(title->cutNow()) << "the title is cut at " << title->width() << " px, from " << at.x()
                                      << " to the channel menu at " << next;
    }
}

// The unread dot is drawn whole, a round 10 points across, at 1× and 2×: what an unread row draws beside the
// avatar and the same row read does not is the dot alone, as wide as it is tall.
TEST(InboxScreenshot, TheUnreadDotIsWholeAtEveryScale) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    const auto list = *InboxDemo::list();
    auto row = list.items.at(0);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        std::vector<QImage> drawn;
        for (const bool unread : {true, false}) {
            row.unread = unread;
            ui::Environment env;
            env.locale = "en_US";
            ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
            ui::Node view = InboxRowView{row, WallTime{}, TimeZone("UTC"), text::Locale("en_US")};
            view.padding(20);
            qt_test::showFor(window, std::move(view), 360, 140);
            QImage image(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            drawn.push_back(image);
        }
        // Beside the avatar: left of where the name begins.
        QRect dot;
        for (int y = 0; y < static_cast<int>(70 * ratio); ++y)
            for (int x = 0; x < static_cast<int>(70 * ratio); ++x)
                if (drawn[0].pixel(x, y) != drawn[1].pixel(x, y))
                    dot |= QRect(x, y, 1, 1);
        ASSERT_FALSE(dot.isEmpty()) << "an unread row draws its dot";
        EXPECT_GE(dot.width(), static_cast<int>(10 * ratio) - 1) << "cut on a side";
        EXPECT_GE(dot.height(), static_cast<int>(10 * ratio) - 1) << "cut at its top or foot";
        EXPECT_LE(std::abs(dot.width() - dot.height()), 1);
    }
}

// While the list is first read the Inbox keeps the drafts banner's room, so that drafts read with it move
// none of the rows; once it is read with none waiting, no band is kept and the rows start under the search.
TEST(InboxScreenshot, TheDraftsBannersRoomIsKeptOnlyWhileTheListIsFirstRead) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    const auto list = *InboxDemo::list();
    auto without = list;
    for (auto& item : without.items)
        item.draft.reset();
    auto inbox = std::make_shared<InboxModel>(nullptr, std::string("org-demo"));
    inbox->showDemo(list);
    ui::Environment env;
    env.locale = "en_US";
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    qt_test::showFor(window, InboxView{inbox, {}}, 1180, 700);
    const QString name = QString::fromStdString(list.items.at(0).name);
    const auto rowAt = [&]() -> std::optional<int> {
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>())
            if (t->isVisible() && t->look().text == name)
                return t->mapTo(&window, QPoint()).y();
        return std::nullopt;
    };
    const auto bannerShows = [&] {
        for (const auto* t : window.findChildren<ui::qt::TextWidget*>())
            if (t->isVisible() && t->look().text.endsWith(QStringLiteral("for your OK")) &&
                t->look().text.contains(QStringLiteral("draft")))
                return true;
        return false;
    };
    const auto withBanner = rowAt();
    ASSERT_TRUE(withBanner) << "the first conversation shows";
    EXPECT_TRUE(bannerShows());
    // Read with none waiting: no band.
    inbox->rows = without.items;
    test::settle();
    (void)ui::qt::renderWindow(window);
    EXPECT_FALSE(bannerShows());
    ASSERT_TRUE(rowAt());
    EXPECT_LT(*rowAt(), *withBanner);
    // Not read yet: the banner's room, so that the rows stand where drafts read with them leave them.
    inbox->loaded = false;
    test::settle();
    (void)ui::qt::renderWindow(window);
    EXPECT_FALSE(bannerShows());
    EXPECT_EQ(rowAt(), withBanner);
}
