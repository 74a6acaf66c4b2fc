#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/observe/changes_pending.hpp"
#include "base/settings/settings_store.hpp"
#include "base/settings/settings_writer.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/layout_audit.hpp"
#include "ui/qt/node_view.hpp"
#include "ui/qt/presenter.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/view_host.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tandro;

namespace {

// The window's turns for at least `ms`, and then until two turns in a row leave no change or rebuild queued;
// each turn runs the layouts its flush asked for. So a slow run (a sanitizer's, a busy machine's), where
// what arrives late is built in the last turn, audits that window laid out, not one a layout behind.
void settle(ui::qt::ViewHost& window, int ms = 250) {
    QElapsedTimer timer;
    timer.start();
    for (int quiet = 0, extra = 0; quiet < 2 && extra < 50;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        window.flushNow();
        QCoreApplication::sendPostedEvents();
        if (timer.elapsed() < ms)
            continue;
        ++extra;
        quiet = !rt::changesPending() && !window.flushPending() && !window.tree().pending() ? quiet + 1 : 0;
    }
}

// A fault is known by where it is (place, kind, test id); its message says the rest.
struct Found {
    std::string key;
    std::string message;
};

void report(const std::string& place, QWidget& window, std::vector<Found>& faults) {
    for (const auto& fault : ui::qt::auditLayout(window)) {
        const std::string kind = fault.kind == ui::qt::LayoutFault::Kind::textCut           ? "text cut"
                                 : fault.kind == ui::qt::LayoutFault::Kind::controlSqueezed ? "squeezed"
                                                                                            : "outside";
        faults.push_back({place + " " + kind + " " + fault.where, place + ": " + ui::qt::describe(fault)});
    }
}

// What the audit still finds, to be mended: a fault not listed here fails the run, and so does a listed
// one that is gone (so that the list only shrinks).
const std::set<std::string> stillToMend{};

bool sparing(const QString& name) {
    // What would end the demo's session or its data rather than open something.
    for (const char* word : {"Sign out", "Log out", "Delete", "Remove", "Quit"})
        if (name.contains(QLatin1String(word)))
            return true;
    return false;
}

// The sheets the section's buttons open: each audited at the size it opens at, then closed.
void auditSheets(ui::qt::ViewHost& window, const std::shared_ptr<SessionModel>& session, AppSection section,
                 const std::string& place, std::set<std::string>& seen, std::vector<Found>& faults) {
    std::vector<QPointer<QAbstractButton>> buttons;
    for (auto* v : window.findChildren<ui::qt::NodeView*>())
        if (v->kind() == ui::Kind::Button && v->isVisible() && v->content())
            if (auto* b = qobject_cast<QAbstractButton*>(v->content()->widget()); b && b->isEnabled())
                buttons.emplace_back(b);
    for (const auto& b : buttons) {
        if (!b || !b->isVisible() || !b->isEnabled() || sparing(b->accessibleName()))
            continue;
        const auto before = window.presenter().windows();
        const std::string name = b->accessibleName().toStdString();
        b->click();
        settle(window, 120);
        for (QWidget* w : window.presenter().windows()) {
            if (std::find(before.begin(), before.end(), w) != before.end() || !w->isVisible())
                continue;
            auto* sheet = qobject_cast<QDialog*>(w);
            const std::string title = w->windowTitle().isEmpty() ? name : w->windowTitle().toStdString();
            if (sheet && seen.insert(title).second) {
                report(place + " sheet \"" + title + "\"", *w, faults);
                EXPECT_TRUE(w->grab().save(
                    qt_test::artifact("layout-audit/sheet-" + std::to_string(seen.size()) + ".png"), "PNG"));
            }
            if (sheet)
                sheet->reject();
            else
                w->close();
            settle(window, 80);
        }
        if (session->section.peek() != section) {
            session->section = section;
            settle(window, 80);
        }
    }
}

} // namespace

// Every section of both demo businesses at the widths a window takes (its least, a laptop's half screen, the
// one it opens at, a wide one): no text is cut where it does not elide by design, no control is narrower
// than its label and no view lies outside what holds it. Pictures go to test-artifacts/layout-audit/.
TEST(LayoutAudit, EverySectionOfTheDemoAtFourWidths) {
    qt_test::application();
    rt::qt::QtMainExecutor mainQueue;
    mainQueue.install();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AppEnvironment environment;
    environment.isDev = true;
    const std::filesystem::path config = folder.path().toStdString();
    const std::vector<std::string> arguments{"tandro", "-TandroLaunch", "demo"};
    // The program's own way of keeping settings: written behind the changes, off the main queue.
    const auto defaults = SettingsStore::open(config, "tandro", std::make_shared<SettingsWriter>());
    const auto session = Launch::session(
        environment, arguments, defaults,
        LaunchServices{nullptr, std::make_shared<FakeHttpTransport>(), config, config / "cache", {}, {}});
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(1100, 720);
    window.mount(RootView{session, arguments});
    window.show();
    settle(window, 400);
    std::vector<Found> faults;
    std::set<std::string> sheets;
    QDir().mkpath(qt_test::artifact("layout-audit"));
    for (const auto& business : Launch::demoBusinesses()) {
        session->switchTo(Space::business(business.id));
        settle(window);
        const auto sections = session->sections.peek();
        ASSERT_FALSE(sections.empty());
        for (const auto section : sections) {
            session->section = section;
            if (section == AppSection::inbox)
                Launch::applyOpenTarget(session, "inbox");
            for (const int width : {720, 900, 1100, 1400}) {
                // Again once the section has laid out: the first resize after a switch meets the least size
                // the last section left.
                window.resize(width, 720);
                settle(window);
                window.resize(width, 720);
                settle(window);
                const std::string place =
                    business.id + " " + std::string(rawValue(section)) + " at " + std::to_string(width);
                if (window.width() != width)
                    faults.push_back({place + " window", place + ": the window cannot be narrower than " +
                                                             std::to_string(window.width())});
                report(place, window, faults);
                EXPECT_TRUE(ui::qt::renderWindow(window).save(
                    qt_test::artifact("layout-audit/" + business.id + "-" + std::string(rawValue(section)) +
                                      "-" + std::to_string(width) + ".png"),
                    "PNG"));
                if (width == 1100)
                    auditSheets(window, session, section, place, sheets, faults);
            }
        }
    }
    std::set<std::string> found;
    for (const auto& f : faults) {
        found.insert(f.key);
        EXPECT_TRUE(stillToMend.contains(f.key)) << f.message;
    }
    for (const auto& known : stillToMend)
        EXPECT_TRUE(found.contains(known)) << "mended, to take off the list: " << known;
}
