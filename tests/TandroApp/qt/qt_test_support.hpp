#pragma once

#include "TandroApp/kit/view_paint.hpp"
#include "base/log/logger.hpp"
#include "tests/support/qt_settle.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/contents/web_page.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <string>
#include <utility>
#include <vector>

// Shared by the Qt renderer tests of the application's screens.
namespace tandro::qt_test {

namespace detail {
// Registered with the first application: ends it after the last test and before the exit's static
// destructors, while Qt's globals are all there.
struct ApplicationEnd : ::testing::Environment {
    QApplication* app = nullptr;
    void TearDown() override { delete std::exchange(app, nullptr); }
};
} // namespace detail

/// The test program's one application, made on first use after what the web engine needs (as the program
/// does) and ended when the run ends, before the process exits: ending it stops the web engine a test
/// started, whose threads would otherwise go on tearing down its pages through the exit's static destructors.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "tests_TandroApp_qt";
    static char* argv[] = {name, nullptr};
    static auto* const end =
        static_cast<detail::ApplicationEnd*>(::testing::AddGlobalTestEnvironment(new detail::ApplicationEnd));
    if (!end->app) {
        ui::qt::prepareWebPages();
        end->app = new QApplication(argc, argv);
    }
    return *end->app;
}

/// Where a picture a test makes is kept: build/test-artifacts/<file>.
inline QString artifact(const std::string& file) {
    const QString folder = QString::fromUtf8(TANDRO_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(folder);
    return folder + "/" + QString::fromStdString(file);
}

/// Shows the view in the window and runs its turns until it has settled (`test::settle`): laid out and
/// painted, its tasks started and their first steps run.
inline void showFor(ui::qt::ViewHost& window, ui::Node view, int width, int height) {
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    test::settle();
}

/// A view drawn in a window of this size and environment, after its first turns have run.
inline QImage draw(ui::Node view, const ui::Environment& environment, int width, int height) {
    ui::qt::ViewHost window(environment, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    showFor(window, std::move(view), width, height);
    return ui::qt::renderWindow(window);
}

/// The controls shown in `window` that a screen reader does not tell by their label (a switch or check box,
/// a picker, a date field, a number box), each as "its name: what is wrong". A control is told by the label
/// shown beside it (or its title, the rest said as its description), or, where none shows, by a name of its
/// own; never by nothing, never by its value.
inline std::vector<std::string> untoldControls(QWidget& window) {
    std::vector<std::string> out;
    for (auto* v : window.findChildren<ui::qt::NodeView*>()) {
        const ui::Kind kind = v->kind();
        if (!v->isVisible() || !v->content() || !v->content()->widget() ||
            (kind != ui::Kind::Toggle && kind != ui::Kind::Picker && kind != ui::Kind::DatePicker &&
             kind != ui::Kind::Stepper))
            continue;
        // The label's parts, views of their own beside the control: its title, and a line under it that
        // describes it.
        QString label;
        QString title;
        QWidget* control = nullptr;
        for (QObject* c : v->content()->widget()->children()) {
            auto* w = qobject_cast<QWidget*>(c);
            if (!w || !w->isVisible())
                continue;
            if (qobject_cast<ui::qt::NodeView*>(w)) {
                for (const auto* t : w->findChildren<ui::qt::TextWidget*>())
                    if (t->isVisible() && !t->look().text.isEmpty()) {
                        label += (label.isEmpty() ? "" : " ") + t->look().text;
                        if (title.isEmpty())
                            title = t->look().text;
                    }
            } else if (!control) {
                control = w;
            }
        }
        QAccessibleInterface* a = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        if (!a)
            continue;
        const QString name = a->text(QAccessible::Name);
        const QString value = a->text(QAccessible::Value);
        const std::string what = "the " + std::string(control->metaObject()->className()) + " \"" +
                                 name.toStdString() + "\" (" + v->testId() + ")";
        if (name.trimmed().isEmpty())
            out.push_back(what + ": told by nothing" +
                          (value.isEmpty() ? std::string() : ", its value \"" + value.toStdString() + "\""));
        else if (!label.isEmpty() && name != label && name != title)
            out.push_back(what + ": not told by its label \"" + label.toStdString() + "\"");
        else if (label.isEmpty() && name == value)
            out.push_back(what + ": told by its value");
    }
    return out;
}

} // namespace tandro::qt_test
