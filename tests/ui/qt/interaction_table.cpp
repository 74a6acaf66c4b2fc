/*
 * Runs one interaction row on either of two hosts: a headless one that works on the tree of
 * instances, and a Qt one that sends mouse and key events to widgets. run() mounts the row's view,
 * settles, gives the input, settles again and checks, with a fresh Record that the view writes and
 * the check reads. Both drivers answer the same questions; where the headless one has no layout to
 * ask, it answers with nullopt or with the nearest thing it knows. The Qt one settles after each
 * input, so a row sees the finished state.
 */
#include "tests/ui/qt/interaction_table.hpp"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <cctype>
#include <cstdlib>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/contents/text_content.hpp"
#include "ui/qt/contents/text_field_content.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/keyboard/shortcuts.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/test/host.hpp"
#include "ui/test/inspect.hpp"

namespace tandro::ui::interaction {

// Makes a test name of letters and digits, with a capital after each run of other characters: "a
// sheet's title" becomes "ASheetSTitle". GoogleTest needs the names in a table to be unique, so
// two rows may not differ in punctuation alone.
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string out;
    bool upper = true;
    for (const char c : info.param.name) {
        // The cast matters: isalnum on a negative char, as a UTF-8 byte can be, is undefined.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

namespace {

// The nearest test id at or above an instance.
std::string testIdAbove(const Instance* inst) {
    // The keyboard may sit on an inner instance without an id. The result is empty when none up to
    // the root has one.
    for (; inst; inst = inst->parent())
        if (auto id = inspect::testId(*inst))
            return *id;
    return {};
}

Environment environment(const Row& row) {
    Environment env;
    env.colorScheme = row.scheme;
    return env;
}

class HeadlessDriver final : public Driver {
public:
    explicit HeadlessDriver(const Row& row) : host_(test::HostOptions{environment(row), row.windowSize}) {}
    test::Host& host() { return host_; }

    [[nodiscard]] std::string_view name() const override { return "headless"; }
    void click(const std::string& testId) override { host_.find(test::by::testId(testId)).tap(); }
    // Nothing here tells one click from two: a double click is two taps.
    void doubleClick(const std::string& testId) override {
        click(testId);
        click(testId);
    }
    void key(Key key, KeyModifiers modifiers) override {
        // The key is sent as a key down first and tried as a shortcut only if that reports it
        // unhandled, so one key does not act twice.
        const KeyboardShortcut shortcut{std::move(key), modifiers};
        if (!host_.keyDown(KeyDown{shortcut, {}}))
            host_.press(shortcut);
    }
    void tab(bool backward) override { host_.tab(backward); }
    void type(const std::string& testId, std::string_view text) override {
        host_.find(test::by::testId(testId)).type(text);
    }
    void typeThenClick(const std::string& field, std::string_view text, const std::string& testId) override {
        type(field, text);
        click(testId);
    }
    void settle() override { host_.settle(); }

    [[nodiscard]] bool shows(const std::string& testId) override {
        // Going through findAll lets an absent id answer false, so a row can check that something
        // is gone.
        for (const auto& e : host_.findAll(test::by::testId(testId)))
            if (e.visible())
                return true;
        return false;
    }
    [[nodiscard]] bool showsText(const std::string& text) override { return host_.has(test::by::text(text)); }
    [[nodiscard]] std::string focused() override {
        const auto f = host_.keyFocus();
        return f ? testIdAbove(&f->instance()) : std::string();
    }
    [[nodiscard]] bool focusMarkShown(const std::string& testId) override {
        // Nothing is drawn here, so the focus itself stands for the mark. An empty id is ruled
        // out, as focused() is empty too when nothing has the keyboard and the two would match.
        return !testId.empty() && focused() == testId;
    }
    [[nodiscard]] std::string value(const std::string& testId) override {
        return host_.find(test::by::testId(testId)).value();
    }
    [[nodiscard]] bool rowSelected(const std::string& testId) override {
        const Instance* row = &host_.find(test::by::testId(testId)).instance();
        std::optional<std::string> tag;
        // Climbs to the nearest instance with a tag and keeps that tag. row ends null when there
        // is none, and the loop below then does nothing.
        for (; row && !(tag = inspect::tag(*row)); row = row->parent()) {
        }
        // The nearest list above decides: its selection is read through the binding and compared
        // with the tag. A list without a selection, or one whose selection holds another tag,
        // gives false.
        for (const Instance* i = row; i; i = i->parent())
            if (i->kind() == Kind::List) {
                const auto& selection = i->data().as<ListProps>().selection;
                return selection && selection->get && selection->get() == tag;
            }
        return false;
    }
    [[nodiscard]] bool accessibleButton(const std::string& name) override {
        return host_.has(test::by::button(name));
    }
    // Nothing is laid out here: what shows is in view.
    [[nodiscard]] bool inView(const std::string& testId) override { return shows(testId); }
    [[nodiscard]] std::optional<Rect> placed(const std::string&) override { return std::nullopt; }
    [[nodiscard]] std::optional<std::vector<std::string>> lines(const std::string&) override {
        return std::nullopt;
    }

    void chooseSegment(const std::string& testId, const std::string& title) override {
        host_.find(test::by::testId(testId)).select(title);
    }
    void accessibilityPress(const std::string& testId) override {
        host_.find(test::by::testId(testId)).activate();
    }
    [[nodiscard]] std::string title() override { return host_.title(); }
    [[nodiscard]] std::optional<std::string> chosenSegment(const std::string& testId) override {
        return host_.find(test::by::testId(testId)).selectedOption();
    }
    [[nodiscard]] std::string accessibleValue(const std::string& testId) override {
        const auto* v = host_.find(test::by::testId(testId)).modifier<mod::AccessibilityValue>();
        return v ? v->text : std::string();
    }

private:
    test::Host host_;
};

class QtDriver final : public Driver {
public:
    explicit QtDriver(const Row& row) : host_(environment(row), qt::testing::testLogger()) {
        qt::testing::app();
        host_.setColorScheme(row.scheme);
        host_.resize(static_cast<int>(row.windowSize.width), static_cast<int>(row.windowSize.height));
        host_.show();
        // Qt reports the focus widget of the active window, so the window is made active before a
        // row sends keys or asks for the focus.
        QApplication::setActiveWindow(&host_);
        (void)QTest::qWaitForWindowExposed(&host_);
    }
    qt::ViewHost& host() { return host_; }

    [[nodiscard]] std::string_view name() const override { return "qt"; }

    void click(const std::string& testId) override {
        auto [w, at] = target(testId);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        settle();
    }
    void doubleClick(const std::string& testId) override {
        // A double-click event follows an ordinary press and release, so the click is sent first.
        // Both go to the widget found at the start, and settling waits until both are through.
        auto [w, at] = target(testId);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        settle();
    }
    void key(Key key, KeyModifiers modifiers) override {
        // A key without a Qt sequence fails the test and sends nothing. Of a sequence, only the
        // first combination is sent.
        const auto seq = qt::keySequence(KeyboardShortcut{std::move(key), modifiers});
        if (!seq) {
            ADD_FAILURE() << "no such key";
            return;
        }
        const QKeyCombination k = (*seq)[0];
        QTest::keyClick(keyTarget(), k.key(), k.keyboardModifiers());
        settle();
    }
    void tab(bool backward) override {
        QTest::keyClick(keyTarget(), backward ? Qt::Key_Backtab : Qt::Key_Tab,
                        backward ? Qt::ShiftModifier : Qt::NoModifier);
        settle();
    }
    void type(const std::string& testId, std::string_view text) override {
        QWidget* field = editorIn(view(testId));
        if (!field) {
            ADD_FAILURE() << testId << " is not a text field";
            return;
        }
        // The click puts the keyboard in the editor before the characters are sent one by one. The
        // size is passed along because a string_view need not end in a null.
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTest::keyClicks(field, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        settle();
    }
    void typeThenClick(const std::string& field, std::string_view text, const std::string& testId) override {
        QWidget* editor = editorIn(view(field));
        if (!editor) {
            ADD_FAILURE() << field << " is not a text field";
            return;
        }
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
        QTest::keyClicks(editor, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        // Unlike type() followed by click(), nothing settles between the last character and this
        // click, so it can arrive while effects of the typing are still pending. The target is
        // looked up after the typing, at the place it then has.
        auto [w, at] = target(testId);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        settle();
    }
    void settle() override { qt::testing::settle(host_); }

    [[nodiscard]] bool shows(const std::string& testId) override {
        // Asks the host directly and not through view(), which would fail the test for an id that
        // is rightly absent.
        const qt::NodeView* v = host_.findTestId(testId);
        return v && v->isVisible();
    }
    [[nodiscard]] bool showsText(const std::string& text) override {
        const QString want = QString::fromStdString(text);
        // Sheets and popovers can be windows of their own, so their texts are looked for beside
        // the host's. The whole text held is compared, not the lines drawn.
        for (QWidget* root : roots())
            for (auto* t : root->findChildren<qt::TextWidget*>())
                if (t->isVisible() && t->look().text == want)
                    return true;
        return false;
    }
    [[nodiscard]] std::string focused() override {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto* v = qobject_cast<qt::NodeView*>(w); v && !v->testId().empty())
                return v->testId();
        return {};
    }
    // Drawn: the element's picture with the keyboard differs clearly from its picture without it.
    [[nodiscard]] bool focusMarkShown(const std::string& testId) override {
        qt::NodeView* v = host_.findTestId(testId);
        QWidget* holder = QApplication::focusWidget();
        if (!v || !holder || (holder != v && !v->isAncestorOf(holder)))
            return false;
        const QImage with = picture(*v);
        // The keyboard is taken away for the second picture and given back after it, so that the
        // next Tab starts from the same place. The Tab reason makes it return as keyboard focus
        // and not as focus from a click.
        holder->clearFocus();
        settle();
        const QImage without = picture(*v);
        holder->setFocus(Qt::TabFocusReason);
        settle();
        // Pictures of unequal size differ for sure, and the loop below could read outside the
        // smaller one.
        if (with.size() != without.size())
            return true;
        int marked = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
                // Adds up the change in red, green and blue: 30 in each gives 90 and counts, 29 in
                // each gives 87 and does not. It takes 8 such pixels to make a mark, so one stray
                // pixel is not enough.
                const int d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
                if (d >= 90)
                    ++marked;
            }
        return marked >= 8;
    }
    [[nodiscard]] std::string value(const std::string& testId) override {
        QWidget* field = editorIn(view(testId));
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text().toStdString();
        if (auto* multi = qobject_cast<QPlainTextEdit*>(field))
            return multi->toPlainText().toStdString();
        ADD_FAILURE() << testId << " is not a text field";
        return {};
    }
    [[nodiscard]] bool rowSelected(const std::string& testId) override {
        const qt::NodeView* v = view(testId);
        return v && v->accessibleFacts().rowSelected.value_or(false);
    }
    [[nodiscard]] bool accessibleButton(const std::string& name) override {
        return findButton(QAccessible::queryAccessibleInterface(qApp), QString::fromStdString(name), 0);
    }
    [[nodiscard]] bool inView(const std::string& testId) override {
        QWidget* v = view(testId);
        if (!v || !v->isVisible())
            return false;
        // Only the nearest scroll area is asked, and the whole element must lie inside its
        // viewport: in one 300 high, a field 24 high at 290 is not in view. With no scroll area
        // above, being visible is enough.
        for (QWidget* up = v->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                const QRect at(v->mapTo(area->viewport(), QPoint(0, 0)), v->size());
                return area->viewport()->rect().contains(at);
            }
        return true;
    }

    void chooseSegment(const std::string& testId, const std::string& title) override {
        if (QToolButton* b = segment(testId, [&](QToolButton* s) { return titleOf(s) == title; })) {
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            settle();
        } else {
            ADD_FAILURE() << testId << " has no segment " << title;
        }
    }
    void accessibilityPress(const std::string& testId) override {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view(testId));
        if (!a || !a->actionInterface()) {
            ADD_FAILURE() << testId << " has no accessible action";
            return;
        }
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
    }
    [[nodiscard]] std::string title() override {
        // A presented window's title comes before that of the page beneath, so an open sheet
        // answers for itself. Windows without a title are passed over.
        for (QWidget* w : host_.presenter().windows())
            if (w->isVisible() && w->isWindow() && !w->windowTitle().isEmpty())
                return w->windowTitle().toStdString();
        for (auto* bar : host_.findChildren<QLabel*>(QStringLiteral("navigationTitle")))
            if (bar->isVisible())
                return bar->text().toStdString();
        return {};
    }
    [[nodiscard]] std::optional<std::string> chosenSegment(const std::string& testId) override {
        if (QToolButton* b = segment(testId, [](QToolButton* s) { return s->isChecked(); }))
            return titleOf(b);
        return std::nullopt;
    }
    [[nodiscard]] std::string accessibleValue(const std::string& testId) override {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view(testId));
        return a ? a->text(QAccessible::Value).toStdString() : std::string();
    }
    [[nodiscard]] std::optional<Rect> placed(const std::string& testId) override {
        QWidget* v = view(testId);
        if (!v || !v->isVisible())
            return std::nullopt;
        const QPoint at = v->mapTo(v->window(), QPoint(0, 0));
        return Rect{static_cast<double>(at.x()), static_cast<double>(at.y()), static_cast<double>(v->width()),
                    static_cast<double>(v->height())};
    }
    [[nodiscard]] std::optional<std::vector<std::string>> lines(const std::string& testId) override {
        QWidget* v = view(testId);
        if (!v || !v->isVisible())
            return std::nullopt;
        // Drawn now, at the size laid out.
        (void)v->window()->grab();
        std::vector<std::string> out;
        for (const auto* text : v->findChildren<qt::TextWidget*>())
            if (text->isVisible())
                for (const auto& line : text->drawnLines())
                    out.push_back(line.toStdString());
        return out;
    }

private:
    static std::string titleOf(QToolButton* b) {
        // A segment without text goes by its accessible name.
        return (b->text().isEmpty() ? b->accessibleName() : b->text()).toStdString();
    }
    QToolButton* segment(const std::string& testId, const std::function<bool(QToolButton*)>& match) {
        if (QWidget* v = view(testId))
            for (auto* b : v->findChildren<QToolButton*>())
                if (b->isVisible() && b->isCheckable() && match(b))
                    return b;
        return nullptr;
    }
    std::vector<QWidget*> roots() {
        std::vector<QWidget*> out{&host_};
        for (QWidget* w : host_.presenter().windows())
            out.push_back(w);
        return out;
    }
    qt::NodeView* view(const std::string& testId) {
        // A missing id is recorded as a failure but the run goes on, so callers have to deal with
        // null.
        qt::NodeView* v = host_.findTestId(testId);
        if (!v)
            ADD_FAILURE() << "nothing on screen has the test id " << testId;
        return v;
    }
    // The deepest widget under the element's centre, as a real click would reach it.
    std::pair<QWidget*, QPoint> target(const std::string& testId) {
        QWidget* v = view(testId);
        // The host's centre spares callers a null widget; view() has already recorded the failure.
        if (!v)
            return {&host_, host_.rect().center()};
        const QPoint centre = v->rect().center();
        QWidget* w = v->childAt(centre);
        if (!w)
            return {v, centre};
        // The point is turned into the inner widget's own coordinates, which QTest expects: a
        // centre of (50, 10) is (40, 6) in a child that sits at (10, 4).
        return {w, w->mapFrom(v, centre)};
    }
    // Where the window system sends a key: an open popup takes them all.
    QWidget* keyTarget() {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        if (QWidget* f = QApplication::focusWidget())
            return f;
        // With nothing focused, as when a row starts, the first Tab goes to the window itself.
        return &host_;
    }
    static bool findButton(QAccessibleInterface* at, const QString& name, int depth) {
        // The depth limit ends the walk however deep the tree goes, and a null child counts as no
        // match.
        if (!at || depth > 60)
            return false;
        if (at->role() == QAccessible::Button && at->text(QAccessible::Name) == name &&
            !at->state().invisible)
            return true;
        for (int i = 0; i < at->childCount(); ++i)
            if (findButton(at->child(i), name, depth + 1))
                return true;
        return false;
    }
    static QWidget* editorIn(QWidget* v) {
        if (!v)
            return nullptr;
        if (auto* line = v->findChild<QLineEdit*>())
            return line;
        return v->findChild<QPlainTextEdit*>();
    }
    static QImage picture(QWidget& w) {
        // A little around it, as the window shows it: a mark may be drawn just outside the element, and over
        // it from the window.
        QWidget* parent = w.window();
        // Four pixels are added on each side and cut at the window's edge: a 100 by 20 element
        // gives 108 by 28, but 104 by 24 in the top left corner.
        const QRect r =
            QRect(w.mapTo(parent, QPoint(0, 0)), w.size()).adjusted(-4, -4, 4, 4) & parent->rect();
        return parent->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }

    qt::ViewHost host_;
};

void run(Driver& driver, const Row& row, const std::function<void(Node)>& mount) {
    SCOPED_TRACE(std::string(driver.name()) + " host: " + row.name);
    // The view's actions keep their own share of the record, so it stays valid for as long as the
    // driver holds the view, past the end of this function.
    auto record = std::make_shared<Record>();
    mount(row.view(record));
    driver.settle();
    // An input left out is an empty std::function, and calling one throws.
    if (row.input)
        row.input(driver);
    driver.settle();
    row.check(driver, *record);
}

} // namespace

void runHeadless(const Row& row) {
    HeadlessDriver driver(row);
    run(driver, row, [&](Node n) { driver.host().mount(std::move(n)); });
}

void runQt(const Row& row) {
    QtDriver driver(row);
    run(driver, row, [&](Node n) {
        driver.host().mount(std::move(n));
        // Settles before the focus is cleared, so that focus given while the view comes up is
        // cleared too.
        driver.settle();
        // Qt gives a window that comes forward a focus of its own; the rows start, as the headless host
        // does, with nothing holding the keyboard.
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
    });
}

} // namespace tandro::ui::interaction
