/*
 * Checks where the keyboard lands when a person goes back from an opened item to its list: on that
 * item's row and on no other. Each test makes the trip once by click and once by keys, with a new
 * model and window each time, so no focus is left over from the trip before. Helpers find controls
 * by shown text or accessible name, press them through QTest and turn the event loop until the
 * expected view is there. The window must be active first, because Qt reports hasFocus() only for
 * a widget in the active window.
 */
#include "qt_test_support.hpp"

#include "TandroApp/inbox/inbox_model.hpp"
#include "TandroApp/inbox/inbox_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

using namespace tandro;

namespace {

// The way a person presses a control: a click, or the keyboard put on it and Space.
struct Way {
    // Goes into SCOPED_TRACE, so a failure tells which of the two ways it came from.
    const char* name;
    bool click;
};
constexpr Way ways[] = {{"by a click", true}, {"by keys", false}};

void press(QWidget& control, bool click) {
    if (click) {
        QTest::mouseClick(&control, Qt::LeftButton);
    } else {
        // Tab's reason makes this keyboard focus, as if the person had tabbed to the control.
        // Space then goes to the control itself.
        control.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&control, Qt::Key_Space);
    }
    test::settle();
}

// Gives up after 5 s without failing, so each caller asserts what it waited for.
void waitFor(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    test::settle();
}

// The text shown under `w`, or `w` itself.
bool shows(const QWidget& w, const QString& text) {
    // findChildren() leaves out `w` itself, so its own text is compared first. Texts must match
    // whole, and those below `w` must also be visible.
    if (const auto* t = qobject_cast<const ui::qt::TextWidget*>(&w); t && t->look().text == text)
        return true;
    for (const auto* t : w.findChildren<ui::qt::TextWidget*>())
        if (t->isVisible() && t->look().text == text)
            return true;
    return false;
}

// The control a text shown in the window belongs to: its nearest parent that takes the keyboard.
QWidget* controlShowing(QWidget& window, const QString& text) {
    // Climbs from each matching text and stops short of the window. The test is for the Tab bit,
    // so a StrongFocus widget counts and a ClickFocus one is passed over.
    for (auto* t : window.findChildren<ui::qt::TextWidget*>())
        if (t->isVisible() && t->look().text == text)
            for (QWidget* w = t; w && w != &window; w = w->parentWidget())
                if (w->focusPolicy() & Qt::TabFocus)
                    return w;
    return nullptr;
}

QAbstractButton* buttonNamed(QWidget& window, const QString& name) {
    for (auto* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->accessibleName() == name)
            return b;
    return nullptr;
}

// Names the focused widget for a failure message: its class, then the texts under it, or
// "nothing".
std::string focusWords(QWidget& window) {
    QWidget* f = window.focusWidget();
    if (!f)
        return "nothing";
    std::string out = f->metaObject()->className();
    for (const auto* t : f->findChildren<ui::qt::TextWidget*>())
        out += " " + t->look().text.toStdString();
    return out;
}

} // namespace

// The conversation shown alone (the window too narrow for the list beside it) goes back to the list with the
// keyboard on the conversation's row, whether its way back is clicked or pressed by keys.
TEST(WayBack, FromAConversationLandsOnItsRow) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto inbox = std::make_shared<InboxModel>(nullptr, std::string("org-demo"));
        inbox->showDemo(*InboxDemo::list());
        // The second row is the one opened. Focus that merely falls on the top of the list would
        // then land on `other` and fail.
        const auto row = inbox->rows.peek().at(1);
        const auto other = inbox->rows.peek().at(0);
        ASSERT_NE(row.name, other.name);
        // Selected before the view is mounted, so the window opens on the conversation.
        inbox->selected = row.threadId;
        ui::Environment env;
        env.locale = "en_US";
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, InboxView{inbox, {}}, 700, 700);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        ui::qt::NodeView* back = window.findTestId("back-to-list");
        ASSERT_TRUE(back && back->content());
        auto* button = qobject_cast<QAbstractButton*>(back->content()->widget());
        ASSERT_TRUE(button);
        press(*button, way.click);
        // Waits for the list and for a focused widget together, since the list may be there before
        // the keyboard is put on it.
        waitFor([&] { return window.findTestId("inbox-list") != nullptr && window.focusWidget(); });
        ASSERT_NE(window.findTestId("inbox-list"), nullptr) << "the list shows again";
        QWidget* focus = window.focusWidget();
        ASSERT_TRUE(focus) << "the keyboard is somewhere";
        EXPECT_TRUE(shows(*focus, QString::fromStdString(row.name))) << "on " << focusWords(window);
        // Focus on a container around all the rows would pass the check above, because shows()
        // searches everything below it. Finding the other name as well gives that away.
        EXPECT_FALSE(shows(*focus, QString::fromStdString(other.name))) << "on the row alone";
    }
}

// An invoice opened from the narrow Sales list goes back to it with the keyboard on the invoice's row.
TEST(WayBack, FromANarrowInvoiceLandsOnItsRow) {
    qt_test::application();
    rt::qt::QtMainExecutor executor;
    executor.install();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto model = std::make_shared<SalesModel>(nullptr, "org-demo", "America/Toronto", "CAD", nullptr,
                                                  std::make_shared<demo::Ledger>());
        model->locale = text::Locale("en_US");
        model->showDemo();
        model->tab = SalesModel::Tab::invoices;
        // The list, with no invoice open.
        model->selectedInvoiceId = std::nullopt;
        ui::Environment env;
        env.locale = "en_US";
        env.timeZone = "America/Toronto";
        // The narrow layout is set outright here, not left to follow from the window's width.
        env.layout = ui::LayoutWidth::narrow;
        ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
        qt_test::showFor(window, SalesView{model, {}}, 720, 700);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        waitFor([&] { return model->invoices.peek() && !model->invoices.peek()->invoices.empty(); });
        ASSERT_TRUE(model->invoices.peek() && model->invoices.peek()->invoices.size() >= 2);
        // An invoice without a customer is looked up by the words its row shows instead. Two such
        // invoices would read alike, which the ASSERT_NE below stops on.
        const QString name = QString::fromStdString(
            model->invoices.peek()->invoices.at(1).customerName.value_or("No customer yet"));
        const QString otherName = QString::fromStdString(
            model->invoices.peek()->invoices.at(0).customerName.value_or("No customer yet"));
        ASSERT_NE(name, otherName);
        QWidget* row = controlShowing(window, name);
        ASSERT_TRUE(row) << name.toStdString() << " has a row";
        press(*row, way.click);
        waitFor([&] { return buttonNamed(window, QStringLiteral("Back")) != nullptr; });
        QAbstractButton* back = buttonNamed(window, QStringLiteral("Back"));
        ASSERT_TRUE(back) << "the invoice shows with its way back";
        press(*back, way.click);
        // Looks the row up anew on each turn, because the list may have been rebuilt while the
        // invoice was open. `row` from before the press is not used again.
        waitFor([&] { return controlShowing(window, name) && controlShowing(window, name)->hasFocus(); });
        QWidget* focus = window.focusWidget();
        ASSERT_TRUE(focus) << "the keyboard is somewhere";
        EXPECT_TRUE(shows(*focus, name)) << "on " << focusWords(window);
        EXPECT_FALSE(shows(*focus, otherName)) << "on the row alone";
    }
}
