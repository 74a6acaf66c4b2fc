#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/root_view.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/settings/settings_store.hpp"
#include "base/settings/settings_writer.hpp"
#include "tests/TandroApp/qt/qt_test_support.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/layout_audit.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace tandro;

namespace {

// Where each view is, to tell when the window has settled.
std::string geometryOf(const QWidget& window) {
    std::string out;
    for (const auto* v : window.findChildren<ui::qt::NodeView*>())
        if (v->isVisible()) {
            const QRect r = v->geometry();
            out += std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) +
                   "," + std::to_string(r.height()) + ";";
        }
    return out;
}

// Lays out now what waits for a layout request, in the window and the windows it opens, so that what is
// read next is laid out.
void layOutWhatWaits(ui::qt::ViewHost& window) {
    const auto activate = [](QWidget& top) {
        for (QWidget* w : top.findChildren<QWidget*>())
            if (QLayout* l = w->layout(); l && w->isVisible())
                l->activate();
        if (QLayout* l = top.layout())
            l->activate();
    };
    activate(window);
    for (QWidget* w : window.presenter().windows())
        if (w->isVisible())
            activate(*w);
}

// Runs the window's turns until its views stay where they are for a few turns (a load, a rebuild and the
// layout after it) with no change or rebuild queued, each look after every layout request has been
// handled. A queued rebuild is always run and laid out, so a slow run (a sanitizer's, a busy machine's)
// audits the window laid out, not one a layout behind; `ms` is how long views that keep moving (an
// animation) are given to stand still for two looks. False where the window never settled within its bound.
bool settle(ui::qt::ViewHost& window, int ms = 400) {
    // Long enough for a sanitizer's run on a loaded machine.
    constexpr int bound = 20000;
    QElapsedTimer timer;
    timer.start();
    std::string last;
    int still = 0;
    while (timer.elapsed() < bound) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        window.flushNow();
        QCoreApplication::sendPostedEvents();
        layOutWhatWaits(window);
        const bool queued = !test::mainThreadPending().empty();
        std::string now = geometryOf(window);
        for (QWidget* w : window.presenter().windows())
            if (w->isVisible())
                now += "|" + geometryOf(*w);
        still = now == last && !queued ? still + 1 : 0;
        if (still >= 3 && timer.elapsed() >= 15)
            return true;
        if (still >= 1 && timer.elapsed() >= ms)
            return true;
        last = std::move(now);
    }
    return false;
}

// A fault is known by where it is (place, kind, test id); its message says the rest.
struct Found {
    std::string key;
    std::string message;
};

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

// What a person can press to see something else: a button or link, a row with a tap, a segment of a
// segmented picker, a tab, a menu (each of its items).
struct Control {
    enum class How { click, tap, tab, menuItem };
    How how = How::click;
    QPointer<QWidget> widget;
    int index = 0;
    std::string name;
};

std::string nameOf(QWidget* w) {
    if (!w->accessibleName().isEmpty())
        return w->accessibleName().toStdString();
    if (const auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        return b->text().toStdString();
    std::string out;
    for (const auto* t : w->findChildren<ui::qt::TextWidget*>())
        if (t->isVisible())
            out += (out.empty() ? "" : " ") + t->look().text.toStdString();
    return out;
}

// The menu a button opens, handed to `inside` while it is open, then closed. A menu opens at the click, and
// the click returns with it open.
void withMenu(QAbstractButton& button, const std::function<void(QMenu&)>& inside) {
    button.click();
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        return;
    }
    inside(*menu);
    if (menu)
        menu->close();
}

std::vector<std::string> menuItems(QAbstractButton& button) {
    std::vector<std::string> items;
    withMenu(button, [&items](QMenu& menu) {
        for (const QAction* a : menu.actions())
            if (!a->isSeparator() && !a->menu())
                items.push_back(a->text().toStdString());
    });
    return items;
}

// With `menus` off, a menu's items are left out (opening each menu to read them is the slow part).
std::vector<Control> controlsOf(QWidget& window, bool menus = true) {
    std::vector<Control> out;
    for (auto* v : window.findChildren<ui::qt::NodeView*>()) {
        if (!v->isVisible() || !v->isEnabled())
            continue;
        QWidget* content = v->content() ? v->content()->widget() : nullptr;
        switch (v->kind()) {
        case ui::Kind::Button:
        case ui::Kind::NavigationLink:
            if (auto* b = qobject_cast<QAbstractButton*>(content); b && b->isEnabled())
                out.push_back({Control::How::click, b, 0, nameOf(b)});
            break;
        case ui::Kind::Menu:
            if (auto* b = qobject_cast<QAbstractButton*>(content); b && b->isEnabled() && menus) {
                const auto items = menuItems(*b);
                for (size_t i = 0; i < items.size(); ++i)
                    out.push_back(
                        {Control::How::menuItem, b, static_cast<int>(i), nameOf(b) + " › " + items[i]});
            }
            break;
        case ui::Kind::Picker:
            if (content)
                for (auto* b : content->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->isEnabled() && !b->isChecked())
                        out.push_back({Control::How::click, b, 0, nameOf(b)});
            break;
        case ui::Kind::TabView:
            if (content)
                for (auto* bar : content->findChildren<QTabBar*>())
                    for (int i = 0; i < bar->count(); ++i)
                        if (i != bar->currentIndex())
                            out.push_back({Control::How::tab, bar, i, bar->tabText(i).toStdString()});
            break;
        default:
            if (v->accessibleFacts().tappable && !v->accessibleFacts().hidden)
                out.push_back({Control::How::tap, v, 0, nameOf(v)});
            break;
        }
    }
    return out;
}

bool isLink(const QWidget& w) {
    const auto* v = qobject_cast<const ui::qt::NodeView*>(w.parentWidget());
    for (const QWidget* up = &w; up && !v; up = up->parentWidget())
        v = qobject_cast<const ui::qt::NodeView*>(up);
    return v && v->kind() == ui::Kind::NavigationLink;
}

void press(const Control& c) {
    switch (c.how) {
    case Control::How::click:
        qobject_cast<QAbstractButton*>(c.widget.data())->click();
        break;
    case Control::How::tap:
        qobject_cast<ui::qt::NodeView*>(c.widget.data())->tap();
        break;
    case Control::How::tab:
        qobject_cast<QTabBar*>(c.widget.data())->setCurrentIndex(c.index);
        break;
    case Control::How::menuItem:
        withMenu(*qobject_cast<QAbstractButton*>(c.widget.data()), [&c](QMenu& menu) {
            int i = 0;
            for (QAction* a : menu.actions())
                if (!a->isSeparator() && !a->menu() && i++ == c.index) {
                    a->trigger();
                    break;
                }
        });
        break;
    }
}

// What the window shows, by the test ids in sight: a tab, a pushed page or an open row differs from the
// screen it came from.
std::string screenOf(QWidget& window) {
    std::set<std::string> ids;
    for (const auto* v : window.findChildren<ui::qt::NodeView*>())
        if (v->isVisible() && !v->testId().empty())
            ids.insert(v->testId());
    // The choice of a segmented picker or a tab bar (a calendar's day or week).
    for (const auto* v : window.findChildren<ui::qt::NodeView*>())
        if (v->isVisible() && (v->kind() == ui::Kind::Picker || v->kind() == ui::Kind::TabView) &&
            v->content()) {
            for (const auto* b : v->content()->widget()->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isChecked())
                    ids.insert("[" + b->text().toStdString() + "]");
            for (const auto* bar : v->content()->widget()->findChildren<QTabBar*>())
                ids.insert("[" + bar->tabText(bar->currentIndex()).toStdString() + "]");
        }
    // An open row (a product, a booking): the views marked chosen, counted (a tab bar's count stays).
    int selected = 0;
    for (const auto* v : window.findChildren<ui::qt::NodeView*>())
        if (v->isVisible() && ((v->accessibleFacts().traits & ui::AccessibilityTrait::selected) !=
                                   ui::AccessibilityTrait::none ||
                               v->accessibleFacts().rowSelected.value_or(false)))
            ++selected;
    ids.insert("[" + std::to_string(selected) + " chosen]");
    // A pushed page, by its way back.
    for (const auto* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->accessibleName().startsWith(QLatin1String("Back")))
            ids.insert("‹");
    std::string out;
    for (const auto& id : ids)
        out += id + " ";
    return out;
}

// The buttons marked as the chosen one among their siblings (the open tab).
std::vector<std::string> chosen(QWidget& window) {
    std::vector<std::string> out;
    for (const auto* v : window.findChildren<ui::qt::NodeView*>())
        if (v->isVisible() && v->kind() == ui::Kind::Button &&
            (v->accessibleFacts().traits & ui::AccessibilityTrait::selected) !=
                ui::AccessibilityTrait::none &&
            v->content())
            out.push_back(nameOf(v->content()->widget()));
    return out;
}

class Audit {
public:
    Audit(ui::qt::ViewHost& window, std::shared_ptr<SessionModel> session)
        : window(window), session(std::move(session)) {}
    ui::qt::ViewHost& window;
    std::shared_ptr<SessionModel> session;
    std::vector<Found> faults;
    std::set<std::string> windowsSeen;
    // The screens audited, by business, section and what they show.
    std::set<std::string> screensSeen;
    std::string business;
    int pictures = 0;
    // Each picture's place, kept beside them as index.txt.
    std::string index;
    // The width the screens are explored at; at the least one, only the pages links push (the narrow
    // layouts).
    int exploredAt = 1100;

    void report(const std::string& place, QWidget& w) {
        // Read once its layout has settled, or named as never settling.
        if (!settle(window)) {
            faults.push_back({place + " unsettled", place + ": the layout never settled"});
            return;
        }
        for (const auto& fault : ui::qt::auditLayout(w))
            faults.push_back({place + " " + ui::qt::ruleOf(fault.kind) + " " + fault.where,
                              place + ": " + ui::qt::describe(fault)});
        EXPECT_TRUE(
            (&w == &window ? ui::qt::renderWindow(window) : w.grab().toImage())
                .save(qt_test::artifact("layout-audit/" + std::to_string(++pictures) + ".png"), "PNG"));
        index += std::to_string(pictures) + ".png " + place + "\n";
    }

    // Each control of the screen or sheet told by its label, once for each.
    void naming(const std::string& place, QWidget& w) {
        for (const auto& fault : qt_test::untoldControls(w))
            faults.push_back({place + " told " + fault, place + ": " + fault});
    }

    // The window at the widths a window takes (its least, a small laptop's, a laptop's half screen, the one
    // it opens at, a wide one), light and dark, back at the one it is explored at.
    void acrossWidths(const std::string& place) {
        if (settle(window))
            naming(place, window);
        for (const int width : {720, 800, 900, 1100, 1400}) {
            // Again once the screen has laid out: the first resize after a change meets the least size the
            // screen before left.
            window.resize(width, 720);
            settle(window);
            if (window.width() != width) {
                window.resize(width, 720);
                settle(window);
            }
            const std::string at = place + " at " + std::to_string(width);
            if (window.width() != width)
                faults.push_back({at + " window", at + ": the window cannot be narrower than " +
                                                      std::to_string(window.width())});
            report(at + " light", window);
            window.setColorScheme(ui::ColorScheme::dark);
            settle(window);
            report(at + " dark", window);
            window.setColorScheme(ui::ColorScheme::light);
        }
        // On the short screens of small laptops (1024×600 and 800×480), as high as they leave a window under
        // its title bar: what does not fit scrolls, nothing is squeezed.
        for (const auto& [width, height] : shortScreens) {
            // The rule of the screen's room: the window's least height is never more than the screen has.
            window.setMinimumSize(0, std::min(window.minimumSizeHint().height(), height - frame.height()));
            window.resize(width - frame.width(), height - frame.height());
            settle(window);
            report(place + " on a " + std::to_string(width) + "×" + std::to_string(height) + " screen",
                   window);
        }
        window.setMinimumSize(0, 0);
        window.resize(exploredAt, 720);
        settle(window);
    }

    // What a window manager's frame takes of a screen (openbox's title bar and edges), and the short screens.
    static constexpr QSize frame{8, 24};
    static constexpr std::pair<int, int> shortScreens[] = {{1024, 600}, {800, 480}};

    // A sheet at the size it opens at and at its least; a popover as it opens.
    void auditWindow(QWidget& w, const std::string& place, const std::string& opener) {
        const std::string title = w.windowTitle().toStdString();
        if (!windowsSeen.insert(title.empty() ? opener : title).second)
            return;
        report(place + " \"" + title + "\"", w);
        naming(place + " \"" + title + "\"", w);
        if (qobject_cast<QDialog*>(&w)) {
            const QSize usual = w.size();
            w.resize(1, 1);
            settle(window);
            report(place + " \"" + title + "\" at its least " + std::to_string(w.width()) + "×" +
                       std::to_string(w.height()),
                   w);
            // As high as a short screen leaves it, when it opens higher.
            for (const auto& [width, height] : shortScreens)
                if (usual.height() > height - frame.height()) {
                    // The rule of the screen's room: a minimum is never more than the screen has.
                    w.setMinimumHeight(std::min(w.minimumHeight(), height - frame.height()));
                    w.resize(usual.width(), height - frame.height());
                    settle(window);
                    report(place + " \"" + title + "\" on a " + std::to_string(width) + "×" +
                               std::to_string(height) + " screen",
                           w);
                }
            w.resize(usual);
        }
    }

    // Brings back the screen `before` after a control showed another: its way back, else the section
    // anew with the tab that was open.
    void restore(AppSection section, const std::string& before, const std::vector<std::string>& tabs) {
        if (screenOf(window) == before)
            return;
        for (auto* b : window.findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && b->accessibleName().startsWith(QLatin1String("Back"))) {
                b->click();
                settle(window);
                if (screenOf(window) == before)
                    return;
                break;
            }
        const auto sections = session->sections.peek();
        const auto other =
            std::find_if(sections.begin(), sections.end(), [&](auto s) { return s != section; });
        if (other != sections.end()) {
            session->section = *other;
            settle(window);
        }
        session->section = section;
        settle(window);
        for (const auto& tab : tabs)
            for (const auto& c : controlsOf(window, false))
                if (c.how == Control::How::click && c.name == tab) {
                    press(c);
                    settle(window);
                    break;
                }
    }

    // Presses each control of the screen: the windows it opens are audited and closed, a screen it shows
    // that was not seen is audited across the widths (and its own controls pressed, one level down), and
    // the screen it came from is brought back.
    void explore(AppSection section, const std::string& place, int depth,
                 const std::set<std::string>& done = {}) {
        const std::string here = screenOf(window);
        const auto tabs = chosen(window);
        const auto controls = controlsOf(window);
        for (size_t i = 0; i < controls.size(); ++i) {
            Control c = controls[i];
            if (!c.widget) {
                // The screen was built anew: the same control on it.
                const auto same = [&c](const Control& o) {
                    return o.how == c.how && o.index == c.index && o.name == c.name;
                };
                const auto nth =
                    std::count_if(controls.begin(), controls.begin() + static_cast<long>(i), same);
                const auto again = controlsOf(window, c.how == Control::How::menuItem);
                auto match = std::find_if(again.begin(), again.end(), same);
                for (long n = 0; n < nth && match != again.end(); ++n)
                    match = std::find_if(match + 1, again.end(), same);
                if (match == again.end())
                    continue;
                c = *match;
            }
            // What the screen this one came from has pressed already (the top bar, the tabs).
            if (done.contains(c.name))
                continue;
            if (exploredAt < 1100 && c.how == Control::How::click && c.widget && !isLink(*c.widget))
                continue;
            if (!c.widget || !c.widget->isVisible() || !c.widget->isEnabled() ||
                sparing(QString::fromStdString(c.name)))
                continue;
            const auto before = window.presenter().windows();
            if (std::getenv("TANDRO_AUDIT_LOG"))
                std::cerr << "press " << place << " › " << c.name << "\n";
            press(c);
            settle(window);
            bool opened = false;
            for (QWidget* w : window.presenter().windows()) {
                if (std::find(before.begin(), before.end(), w) != before.end() || !w->isVisible())
                    continue;
                opened = true;
                auditWindow(*w, place + " › " + c.name, c.name);
                if (auto* sheet = qobject_cast<QDialog*>(w))
                    sheet->reject();
                else
                    w->close();
                settle(window);
            }
            const std::string now = screenOf(window);
            // Another section is audited as itself.
            if (!opened && now != here && session->section.peek() == section &&
                screensSeen.insert(business + " " + std::string(rawValue(section)) + " " + now).second) {
                acrossWidths(place + " › " + c.name);
                // A tab is a screen of the section as its first one is; what another control shows is
                // followed one level down.
                const auto open = chosen(window);
                const bool tab = std::find(open.begin(), open.end(), c.name) != open.end();
                if (tab || depth < 1) {
                    std::set<std::string> pressed = done;
                    for (const auto& o : controls)
                        pressed.insert(o.name);
                    explore(section, place + " › " + c.name, tab ? depth : depth + 1, pressed);
                }
            }
            restore(section, here, tabs);
        }
    }
};

} // namespace

// Every section of both demo businesses at the widths a window takes, light and dark, and on the short
// screens of small laptops (each sheet too, where it opens higher): no image or control is squeezed, no text
// is cut where it does not elide by design (a figure never) nor painted outside its view, no control is
// narrower than its label, out of reach or shown without the view it acts on, no view lies outside what holds
// it, flexible columns are equal and the focus is in sight; nor on the screens one press away (the pages
// links push at the least width), nor in the sheets they open. Pictures go to test-artifacts/layout-audit/
// (index.txt names each).
TEST(LayoutAudit, EverySectionOfTheDemoAtFiveWidthsLightAndDark) {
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
    settle(window);
    QDir(qt_test::artifact("layout-audit")).removeRecursively();
    QDir().mkpath(qt_test::artifact("layout-audit"));
    Audit audit(window, session);
    for (const auto& business : Launch::demoBusinesses()) {
        session->switchTo(Space::business(business.id));
        settle(window);
        const auto sections = session->sections.peek();
        ASSERT_FALSE(sections.empty());
        for (const auto section : sections) {
            if (const char* only = std::getenv("TANDRO_AUDIT_ONLY");
                only && std::string(rawValue(section)) != only)
                continue;
            session->section = section;
            if (section == AppSection::inbox)
                Launch::applyOpenTarget(session, "inbox");
            settle(window);
            const std::string place = business.id + " " + std::string(rawValue(section));
            audit.business = business.id;
            audit.screensSeen.insert(business.id + " " + std::string(rawValue(section)) + " " +
                                     screenOf(window));
            audit.acrossWidths(place);
            audit.explore(section, place, 0);
            audit.exploredAt = 720;
            window.resize(720, 720);
            settle(window);
            audit.explore(section, place, 0);
            audit.exploredAt = 1100;
            window.resize(1100, 720);
            settle(window);
        }
    }
    QFile index(qt_test::artifact("layout-audit/index.txt"));
    EXPECT_TRUE(index.open(QIODevice::WriteOnly) &&
                index.write(audit.index.data(), qint64(audit.index.size())) > 0);
    std::set<std::string> found;
    for (const auto& f : audit.faults) {
        found.insert(f.key);
        EXPECT_TRUE(stillToMend.contains(f.key)) << f.message;
    }
    for (const auto& known : stillToMend)
        EXPECT_TRUE(found.contains(known)) << "mended, to take off the list: " << known;
}

// The walk of the controls finds each told by nothing, by its value or not by its label, and no other: a
// picker with no label and no name of its own is told by its value.
TEST(LayoutAudit, FindsAControlNotToldByItsLabel) {
    qt_test::application();
    auto length = std::make_shared<int>(60);
    const auto choice = ui::Binding<int>{[length] { return *length; }, [length](int v) { *length = v; }};
    const std::vector<ui::PickerChoice<int>> lengths{{30, "30 min"}, {60, "1 h"}};
    ui::Node named = ui::Picker(ui::Empty(), choice, lengths, ui::PickerStyle::menu);
    named.accessibilityLabel("Length");
    ui::qt::ViewHost window(ui::Environment{}, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    qt_test::showFor(window,
                     ui::VStack({ui::Picker("How long", choice, lengths, ui::PickerStyle::menu),
                                 ui::Picker(ui::Empty(), choice, lengths, ui::PickerStyle::menu), named,
                                 ui::Toggle("Busy", ui::Binding<bool>{[] { return true; }, [](bool) {}})}),
                     400, 300);
    const auto faults = qt_test::untoldControls(window);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.front().find("\"1 h\""), std::string::npos) << faults.front();
}
