/*
 * Exercises the dialogs a view can present (sheets, confirmation questions, the photo picker) as
 * real Qt widgets, and the placement of popovers as plain geometry. Small view structs hold a
 * presentation open through a binding and share a pointer with the test, so what the binding or an
 * action did can be read from outside the view tree. Most tests mount such a view in a Host, fetch
 * the window from the host's presenter, send it a key, click or signal, and call settle before
 * reading the outcome. The popover test needs no window: it feeds rectangles to popoverGeometry.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/file_chooser.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using testing::settle;

// Shared between a test and its view, so that a write made through the sheet's binding stays
// readable after the sheet is gone.
struct Flag {
    bool value = false;
};

// A window that shows a sheet while the flag is set; the sheet may forbid closing it by hand.
struct WithSheet {
    std::shared_ptr<Flag> shown;
    bool locked = false;
    Node body(Context& c) const {
        // The flag gives the state its starting value; from then on the binding reads the state,
        // and the flag serves the test.
        auto open = c.state<bool>("open", shown->value);
        // A local copy, so the setter below owns a share of the flag and does not capture `this`.
        auto flag = shown;
        Binding<bool> b{[open] { return open.get(); },
                        [open, flag](bool v) {
                            // Both are written: the flag is what the test checks, the state is
                            // what the binding reads back.
                            flag->value = v;
                            open.set(v);
                        }};
        // Copied for the same reason as the flag: the content builder then holds its own value,
        // however long it outlives this view struct.
        const bool lock = locked;
        return Text("Underneath").sheet(b, [lock] {
            Node n = VStack({Text("In the sheet").testId("inside")}).padding(20);
            if (lock)
                n.interactiveDismissDisabled();
            return n;
        });
    }
};

// Mounts a view in a visible host of its own, with the host as the top-level window. The ViewHost
// is held by pointer and made in the constructor's body because the application has to exist
// before any widget does.
struct Host {
    std::unique_ptr<ViewHost> host;
    explicit Host(Node root) {
        testing::app();
        host = std::make_unique<ViewHost>(Environment{}, testing::testLogger());
        host->resize(500, 400);
        // Shown before mounting, so a sheet open from the start already has a window to come up
        // over. ASheetWaitsForTheWindowItsHostIsPlacedIn covers the opposite order.
        host->show();
        host->mount(std::move(root));
        settle(*host);
    }
    // Looks only at the presenter's first window. Null means either that nothing is presented or
    // that the first window is of another kind, so tests assert on it before use.
    SheetDialog* sheet() const {
        auto windows = host->presenter().windows();
        return windows.empty() ? nullptr : qobject_cast<SheetDialog*>(windows.front());
    }
};

TEST(Presentations, ASheetIsAWindowModalDialogOverItsWindow) {
    auto shown = std::make_shared<Flag>(Flag{true});
    Host h(WithSheet{shown, false});
    SheetDialog* sheet = h.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->isModal());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), h.host->window());
    // The content lives in the dialog, yet it is found through the host that presented it.
    EXPECT_NE(h.host->findTestId("inside"), nullptr);

    // Escape closes a sheet that allows it, and the binding learns of it.
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle(*h.host);
    EXPECT_FALSE(shown->value);
    // Closing must clear both records: the presenter's window and the layer the view tree kept for
    // it.
    EXPECT_TRUE(h.host->presenter().windows().empty());
    EXPECT_TRUE(h.host->tree().layers().empty());
}

// Content shorter than its sheet starts at the top, where its title is, rather than floating in the middle.
TEST(Presentations, ASheetsShortContentStartsAtItsTop) {
    // A binding that always reads true and drops writes keeps the sheet open without any state
    // behind it.
    Binding<bool> open{[] { return true; }, [](bool) {}};
    Host h(Text("Underneath")
               .sheet(
                   open, [] { return VStack({Text("Refund").testId("title")}).padding(20); },
                   SheetOptions{.idealSize = Size{400, 420}}));
    SheetDialog* sheet = h.sheet();
    ASSERT_NE(sheet, nullptr);
    NodeView* title = h.host->findTestId("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(sheet->height(), 420);
    // With a padding of 20 the title belongs at y = 20, give or take 2 for rounding. Centred in a
    // sheet 420 high, it would sit near 200.
    EXPECT_NEAR(title->mapTo(sheet, QPoint(0, 0)).y(), 20, 2);
}

TEST(Presentations, ASheetThatMustBeAnsweredSurvivesEscapeAndTheCloseButton) {
    auto shown = std::make_shared<Flag>(Flag{true});
    Host h(WithSheet{shown, true});
    SheetDialog* sheet = h.sheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle(*h.host);
    // Escape and close() reach a QDialog by different routes, as a key press and as a close event,
    // so refusing one does not prove that the other is refused.
    sheet->close();
    settle(*h.host);
    EXPECT_TRUE(shown->value);
    // Compares pointers: the same dialog has to survive, not a new one opened in its place. It
    // also makes the use of `sheet` on the next line valid.
    ASSERT_EQ(h.sheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(h.host->tree().layers().size(), 1u);
}

// The program builds its first screen before its window is up: a sheet that screen presents waits for the
// window the host is then placed in, and comes up over it (transient for it).
TEST(Presentations, ASheetWaitsForTheWindowItsHostIsPlacedIn) {
    // Host is not used here because it shows the view host before mounting, so the application has
    // to be set up by hand before the first widget.
    testing::app();
    auto shown = std::make_shared<Flag>(Flag{true});
    QWidget window;
    auto host = std::make_unique<ViewHost>(Environment{}, testing::testLogger());
    host->resize(500, 400);
    host->mount(WithSheet{shown, false});
    settle(*host);
    auto windows = host->presenter().windows();
    // The dialog already exists at this point and is merely kept hidden, which lets the same
    // pointer be checked again once the window is up.
    ASSERT_EQ(windows.size(), 1u);
    auto* sheet = qobject_cast<SheetDialog*>(windows.front());
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible()) << "shown before its window is";

    auto* layout = new QVBoxLayout(&window);
    // Ownership passes to `window`: adding the widget to its layout reparents it, and a parent
    // widget deletes its children. The unique_ptr therefore has to let go.
    ViewHost* placed = host.release();
    layout->addWidget(placed);
    window.resize(600, 500);
    window.show();
    settle(*placed);
    EXPECT_TRUE(sheet->isVisible());
    // A widget has no window handle until its native window is created, so this is asserted before
    // the handle is used.
    ASSERT_NE(sheet->windowHandle(), nullptr);
    EXPECT_EQ(sheet->windowHandle()->transientParent(), window.windowHandle());
}

struct WithDialog {
    std::shared_ptr<std::vector<std::string>> said;
    Node body(Context& c) const {
        auto open = c.state<bool>("open", true);
        auto log = said;
        DialogOptions o;
        o.title = "Delete the note?";
        o.message = "It cannot be brought back.";
        // Only the destructive answer is listed. The Cancel that the test finds is not among the
        // view's actions.
        o.actions = {DialogAction{"Delete", ButtonRole::destructive, [log] { log->push_back("delete"); }}};
        return Text("Note").confirmationDialog(open.binding(), o);
    }
};

TEST(Presentations, AConfirmationDialogOffersItsActionsAndAnImpliedCancel) {
    auto said = std::make_shared<std::vector<std::string>>();
    Host h(WithDialog{said});
    auto windows = h.host->presenter().windows();
    ASSERT_EQ(windows.size(), 1u);
    auto* box = qobject_cast<QMessageBox*>(windows.front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Delete the note?");
    QStringList titles;
    QAbstractButton* del = nullptr;
    for (auto* b : box->buttons()) {
        titles << b->text();
        if (b->text() == "Delete")
            del = b;
    }
    // Button order varies with the platform's style, so sorting reduces this to a check of which
    // buttons there are.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Cancel", "Delete"}));
    ASSERT_NE(del, nullptr);
    del->click();
    settle(*h.host);
    EXPECT_EQ(*said, std::vector<std::string>{"delete"});
    // One click has to do two things: run the action, checked above, and close the question.
    EXPECT_TRUE(h.host->tree().layers().empty());
}

// A question with an answer that cannot be undone is titled by what it asks, starts on Cancel and has no
// default: Return answers nothing. A plain answer may still be the default.
struct Asking {
    std::vector<DialogAction> actions;
    std::shared_ptr<std::vector<std::string>> said;
    Node body(Context& c) const {
        auto open = c.state<bool>("open", true);
        DialogOptions o;
        o.title = "Sign out of tandro?";
        o.titleVisible = true;
        o.actions = actions;
        auto log = said;
        // Replaces every action with one that logs its title, a listed Cancel included. An empty
        // log after Return thus means that not even Cancel's action ran. The title is copied into
        // the lambda because `a` refers into a local that ends with this call.
        for (auto& a : o.actions)
            a.action = [log, t = a.title.str()] { log->push_back(t); };
        return Text("Settings").confirmationDialog(open.binding(), o);
    }
};

TEST(Presentations, AQuestionWithADestructiveAnswerHasNoDefaultAndStartsOnCancel) {
    struct Case {
        std::vector<DialogAction> actions;
        std::string onReturn; // what Return answers: nothing, or the plain answer
    };
    // The cases cover two destructive answers with a listed Cancel, one without, a destructive
    // answer beside a plain one, and a plain one alone. In the third, focus starts on Cancel and
    // Return still has to answer "Save".
    const Case cases[] = {
        {{DialogAction{"Sign out on this computer", ButtonRole::destructive, {}},
          DialogAction{"Sign out on all devices", ButtonRole::destructive, {}},
          DialogAction{"Cancel", ButtonRole::cancel, {}}},
         ""},
        {{DialogAction{"Delete", ButtonRole::destructive, {}}}, ""},
        {{DialogAction{"Discard", ButtonRole::destructive, {}}, DialogAction{"Save", ButtonRole::normal, {}}},
         "Save"},
        {{DialogAction{"Save", ButtonRole::normal, {}}}, "Save"},
    };
    for (const auto& c : cases) {
        auto said = std::make_shared<std::vector<std::string>>();
        Host h(Asking{c.actions, said});
        auto windows = h.host->presenter().windows();
        ASSERT_EQ(windows.size(), 1u);
        auto* box = qobject_cast<QMessageBox*>(windows.front());
        ASSERT_NE(box, nullptr);
        settle(*h.host);
        const std::string first = c.actions.front().title.str();
        EXPECT_EQ(box->windowTitle(), "Sign out of tandro?") << first;
        bool destructive = false;
        for (auto* b : box->buttons()) {
            auto* push = qobject_cast<QPushButton*>(b);
            ASSERT_NE(push, nullptr);
            for (const auto& a : c.actions)
                if (a.role == ButtonRole::destructive && a.title.str() == b->text().toStdString()) {
                    destructive = true;
                    // Both properties matter: in a QDialog, an autoDefault button acts on Return
                    // while it has the focus, even if it is not the default.
                    EXPECT_FALSE(push->isDefault() || push->autoDefault()) << b->text().toStdString();
                }
        }
        if (destructive) {
            auto* focus = qobject_cast<QPushButton*>(box->focusWidget());
            ASSERT_NE(focus, nullptr) << first;
            EXPECT_EQ(box->buttonRole(focus), QMessageBox::RejectRole) << first << " starts on Cancel";
            // Its ring shows where the keyboard starts.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == box->windowHandle(); }, 2000));
            // QFocusFrame is a widget apart from the button it surrounds, so a match has to be
            // visible and also attached to the focused button.
            bool ring = false;
            for (const auto* frame : box->findChildren<QFocusFrame*>())
                ring = ring || (frame->isVisible() && frame->widget() == focus);
            EXPECT_TRUE(ring) << first << " shows that Cancel has the keyboard";
        }
        // The key goes to the focused widget, as it would from a keyboard, and to the box itself
        // if nothing in it has focus.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        settle(*h.host);
        EXPECT_EQ(said->empty() ? std::string() : said->front(), c.onReturn) << first;
    }
}

// The desktops' own orders of a question's buttons.
class ButtonLayout final : public QProxyStyle {
public:
    explicit ButtonLayout(int layout) : layout_(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only the button layout hint is overridden; every other hint comes from the proxied
        // style, so the passes differ in button order alone.
        if (hint == QStyle::SH_DialogButtonLayout)
            return layout_;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    int layout_;
};

// Answers that cannot be undone stand in the view's order, then Cancel, whichever desktop's button order
// the question is laid out in.
TEST(Presentations, AQuestionsDestructiveAnswersKeepTheirOrderOnEveryDesktop) {
    const std::vector<DialogAction> actions{
        DialogAction{"Sign out on this computer", ButtonRole::destructive, {}},
        DialogAction{"Sign out on all devices", ButtonRole::destructive, {}},
        DialogAction{"Cancel", ButtonRole::cancel, {}}};
    for (const int layout : {QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout,
                             QDialogButtonBox::KdeLayout, QDialogButtonBox::GnomeLayout}) {
        auto said = std::make_shared<std::vector<std::string>>();
        Host h(Asking{actions, said});
        auto windows = h.host->presenter().windows();
        ASSERT_EQ(windows.size(), 1u);
        auto* box = qobject_cast<QMessageBox*>(windows.front());
        ASSERT_NE(box, nullptr);
        auto* answers = box->findChild<QDialogButtonBox*>();
        ASSERT_NE(answers, nullptr);
        ButtonLayout style(layout);
        answers->setStyle(&style);
        settle(*h.host);
        std::vector<QAbstractButton*> buttons;
        for (auto* b : box->buttons())
            buttons.push_back(b);
        // box->buttons() does not promise screen order, so the buttons are sorted by their x
        // position, mapped to the button box to give them all one origin.
        std::sort(buttons.begin(), buttons.end(), [answers](QAbstractButton* a, QAbstractButton* b) {
            return a->mapTo(answers, QPoint()).x() < b->mapTo(answers, QPoint()).x();
        });
        std::vector<std::string> order;
        for (auto* b : buttons)
            order.push_back(b->text().toStdString());
        EXPECT_EQ(order, (std::vector<std::string>{"Sign out on this computer", "Sign out on all devices",
                                                   "Cancel"}))
            << "layout " << layout;
        // setStyle does not take ownership, and `style` is destroyed before the Host `h`, which
        // was declared earlier. Resetting it keeps the button box from pointing at a dead style.
        answers->setStyle(nullptr);
    }
}

// A sheet that puts its title in its content, as a heading, is titled by it.
TEST(Presentations, ASheetIsTitledByItsHeadingWithoutANavigationTitle) {
    Binding<bool> open{[] { return true; }, [](bool) {}};
    Host h(Text("Underneath").sheet(open, [] {
        Node heading = Text("Record a payment");
        heading.accessibilityTraits(AccessibilityTrait::header);
        // The heading is neither first nor last, so the title can only be found by its header
        // trait, not by its position.
        return VStack({Text("INV-7"), heading, Text("Amount")}).padding(20);
    }));
    SheetDialog* sheet = h.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Record a payment");
    EXPECT_EQ(sheet->accessibleName(), "Record a payment") << "a screen reader names it so too";
}

TEST(Presentations, ThePhotoPickerOpensInThePicturesFolderAndTakesNoMoreThanItsCount) {
    testing::app();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A name other than the English default, so a match has to come from the user-dirs file
    // written below.
    const QString pictures = home.filePath(QStringLiteral("Bilder"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    QFile dirs(home.filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
    dirs.close();
    // The variable belongs to the whole process, so its earlier value is kept and put back at the
    // end. A null array means it was unset, which differs from set but empty.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    EXPECT_EQ(picturesFolder(), pictures);

    auto picked = std::make_shared<std::vector<PhotoItem>>();
    PhotoPickerOptions options;
    options.maxCount = 2;
    options.onPicked = [picked](std::vector<PhotoItem> items) { *picked = std::move(items); };
    struct Picking {
        PhotoPickerOptions options;
        Node body(Context& c) const {
            auto open = c.state<bool>("open", true);
            return Text("Photos").photoPicker(open.binding(), options);
        }
    };
    Host h(Picking{options});
    auto windows = h.host->presenter().windows();
    ASSERT_EQ(windows.size(), 1u);
    auto* picker = qobject_cast<FileChooser*>(windows.front());
    ASSERT_NE(picker, nullptr);
    // Where no portal answers (the tests' buses have none), Qt's own dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->ownDialog() != nullptr; }, 10000));
    QFileDialog* chooser = picker->ownDialog();
    EXPECT_EQ(chooser->directory().absolutePath(), pictures);
    EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFiles);
    // Emits the dialog's signal in place of a user's choice, so the three files need not exist.
    // With maxCount at 2, a.jpg and b.jpg are kept and c.jpg is dropped.
    Q_EMIT chooser->filesSelected({pictures + "/a.jpg", pictures + "/b.jpg", pictures + "/c.jpg"});
    settle(*h.host);
    ASSERT_EQ(picked->size(), 2u);
    EXPECT_EQ(picked->front().path, (pictures + "/a.jpg").toStdString());
    // A pictures folder that is not there: the home folder, not the program's working folder.
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    // The user-dirs file still names the removed folder, so this checks that the folder's
    // existence is tested and not just its entry.
    EXPECT_EQ(picturesFolder(), QDir::homePath());
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
}

TEST(Presentations, APopoverOpensOnItsArrowEdgesSideAndFlipsOnlyForWantOfRoom) {
    const QRect screen(0, 0, 1400, 900);
    const QRect switcher(10, 100, 240, 48);
    const QSize rows(352, 300);
    struct Case {
        const char* what;
        QRect anchor;
        QSize size;
        Edge edge;
        Qt::LayoutDirection direction;
        QRect expected;
    };
    // Expected values follow from a gap of 4 and centring on the anchor. For "room below", y is
    // 100 + 48 + 4 = 152, and x is 130 - 176 = -46, moved to 0 to stay on screen. For "no room
    // below", 752 + 300 passes 900, so it flips to 700 - 4 - 300 = 396. For "room on neither
    // side", neither the 448 below nor the 396 above holds 600, so it keeps its side and shrinks
    // to 448. In right-to-left layout the leading edge is the right one, hence x = 100 + 50 + 4 =
    // 154.
    const Case cases[] = {
        {"room below", switcher, rows, Edge::bottom, Qt::LeftToRight, {0, 152, 352, 300}},
        {"no room below", {10, 700, 240, 48}, rows, Edge::bottom, Qt::LeftToRight, {0, 396, 352, 300}},
        {"room above", {500, 500, 100, 30}, rows, Edge::top, Qt::LeftToRight, {374, 196, 352, 300}},
        {"no room above", {500, 50, 100, 30}, rows, Edge::top, Qt::LeftToRight, {374, 84, 352, 300}},
        {"near the right edge",
         {1300, 100, 90, 30},
         rows,
         Edge::bottom,
         Qt::LeftToRight,
         {1048, 134, 352, 300}},
        {"near the bottom edge, beside",
         {100, 860, 50, 20},
         {200, 100},
         Edge::trailing,
         Qt::LeftToRight,
         {154, 800, 200, 100}},
        {"room on neither side",
         {10, 400, 240, 48},
         {352, 600},
         Edge::bottom,
         Qt::LeftToRight,
         {0, 452, 352, 448}},
        {"trailing", {100, 100, 50, 20}, {200, 100}, Edge::trailing, Qt::LeftToRight, {154, 60, 200, 100}},
        {"no room trailing",
         {1300, 100, 50, 20},
         {200, 100},
         Edge::trailing,
         Qt::LeftToRight,
         {1096, 60, 200, 100}},
        {"leading, right to left",
         {100, 100, 50, 20},
         {200, 100},
         Edge::leading,
         Qt::RightToLeft,
         {154, 60, 200, 100}},
    };
    for (const Case& c : cases) {
        const QRect at = popoverGeometry(c.anchor, c.size, c.edge, screen, c.direction);
        EXPECT_EQ(at, c.expected) << c.what;
        // These two hold for every case whatever its expected rectangle, so they also catch a
        // mistaken entry in the table.
        EXPECT_FALSE(at.intersects(c.anchor)) << c.what << ": never over its anchor";
        EXPECT_TRUE(screen.contains(at)) << c.what << ": on the screen";
    }
}

} // namespace
} // namespace tandro::ui::qt
