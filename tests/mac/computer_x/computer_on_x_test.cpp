/*
 * Drives synthetic input through a real X server into a Qt window of this same process, and checks
 * that a session tells its own input from the owner's. One desktop of Xvfb, openbox and a
 * QApplication is started by the first test that asks for it and shared by the suite; if it cannot
 * start, the tests are skipped. Events come back through the X connection, so a test must pump Qt
 * before it can see them. The session tests also have to run the test world, and xdotool plays the
 * owner from a separate process.
 */
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "mac/computer/computer_consent.hpp"
#include "mac/computer/computer_input.hpp"
#include "mac/computer/computer_keys.hpp"
#include "mac/computer/computer_session.hpp"
#include "mac/computer/computer_settings.hpp"
#include "platform/input/fake_input.hpp"
#include "platform/input/own_events.hpp"
#include "platform/input/raw_input.hpp"
#include "platform/input/synthetic_input.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/screen/displays.hpp"
#include "tests/support/x_server.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace tandro::mac {
namespace {

using namespace std::chrono_literals;
using tandro::test::XServer;

// The desktop of the suite: Xvfb, openbox and a Qt application on them.
struct Desktop {
    // Declared first and therefore destroyed last, after the destructor body has closed the
    // application and the window manager that are its clients.
    XServer server{"1024x768x24"};
    pid_t openbox = 0;
    std::unique_ptr<QApplication> app;
    // Why the desktop cannot be used; empty when it is up. The tests read it to decide whether to
    // skip.
    std::string missing;

    Desktop() {
        if (server.display().empty()) {
            missing = "Xvfb could not be started";
            return;
        }
        // Must come before the window manager and the QApplication start, since both find the
        // server through this variable.
        setenv("DISPLAY", server.display().c_str(), 1);
        char wm[] = "openbox";
        char flag[] = "--sm-disable";
        char* argv[] = {wm, flag, nullptr};
        if (posix_spawnp(&openbox, "openbox", nullptr, nullptr, argv, environ) != 0) {
            // Back to 0, so that the destructor does not signal a process that was never started.
            openbox = 0;
            missing = "openbox could not be started";
            return;
        }
        // Nothing here reports when openbox is ready, so it gets a fixed half second before the
        // first window appears.
        std::this_thread::sleep_for(500ms);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // QApplication keeps references to argc and argv for its whole life, so they must outlive
        // this constructor.
        static int argc = 1;
        static char name[] = "computer_on_x_test";
        static char* args[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, args);
    }
    ~Desktop() {
        app.reset();
        if (openbox > 0) {
            kill(openbox, SIGTERM);
            // Collects the ended process, so no zombie is left and the X server goes after its
            // client.
            waitpid(openbox, nullptr, 0);
        }
    }
};

// Kept apart from desktop() so that the teardown can empty the slot without starting a desktop
// nobody used.
std::unique_ptr<Desktop>& desktopSlot() {
    static std::unique_ptr<Desktop> d;
    return d;
}

Desktop& desktop() {
    if (!desktopSlot())
        desktopSlot() = std::make_unique<Desktop>();
    return *desktopSlot();
}

// The Qt application, the window manager and the X server go before the program's statics do.
struct DesktopEnvironment : ::testing::Environment {
    void TearDown() override { desktopSlot().reset(); }
};
// GoogleTest takes ownership of the environment. The initialiser registers it before main runs the
// tests.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

// Keeps the key presses the window was given.
class TestWindow : public QLineEdit {
public:
    int escapes = 0;
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        // Counting comes first, then the line edit still handles the key, so typed text shows up
        // as usual.
        QLineEdit::keyPressEvent(event);
    }
};

// Keeps handling Qt events for the whole span, where a plain sleep would leave them waiting.
void pump(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
}

// Handles Qt events until the condition holds, with one last check after the limit, so a condition
// that becomes true in the final pause still counts.
template <class F> bool pumpUntil(F done, std::chrono::milliseconds limit = 3000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

// Blocks until the command has ended, and 0 means success. No Qt events are handled meanwhile, so
// what the command caused is seen at the next pump.
int run(const std::string& command) {
    return std::system(command.c_str());
}

class ComputerOnX : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip ends just this SetUp; a derived fixture has to check for it before going on.
        if (!desktop().missing.empty())
            GTEST_SKIP() << desktop().missing;
        display = desktop().server.display();
        window = std::make_unique<TestWindow>();
        window->setWindowTitle("Typing test");
        window->resize(520, 60);
        QFont font = window->font();
        font.setPointSize(16);
        window->setFont(font);
        own = std::make_shared<platform::input::OwnEvents>();
        // The poster and, in the session tests, the raw input watch share this one record of own
        // events.
        poster = platform::input::makeXTestInput(own, display);
        ASSERT_TRUE(poster->available());
        window->show();
        window->activateWindow();
        // The window manager may keep the focus where it was; a click gives it to the window.
        if (!pumpUntil([&] { return QApplication::focusWidget() == window.get(); }, 1000ms)) {
            const QPoint c = window->mapToGlobal(window->rect().center());
            poster->moveTo(c.x(), c.y());
            poster->button(platform::input::SyntheticInput::Button::left, true);
            poster->button(platform::input::SyntheticInput::Button::left, false);
        }
        ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == window.get(); }));
        pump(200ms);
        // Pauses keep the window's event loop going, as the app's own would while the input queue sleeps.
        input = std::make_unique<ComputerInput>(
            poster, [](rt::Duration d) { pump(std::chrono::duration_cast<std::chrono::milliseconds>(d)); });
        const QPoint centre = window->mapToGlobal(window->rect().center());
        // The middle of the window in screen coordinates, taken after the window has settled, as
        // the target for clicks.
        here = {static_cast<double>(centre.x()), static_cast<double>(centre.y())};
    }
    void TearDown() override { window.reset(); }

    std::string display;
    std::unique_ptr<TestWindow> window;
    std::shared_ptr<platform::input::OwnEvents> own;
    std::shared_ptr<platform::input::SyntheticInput> poster;
    std::unique_ptr<ComputerInput> input;
    ScreenPoint here;
};

TEST_F(ComputerOnX, PostedKeysAndUnicodeTextReachTheWindow) {
    // Mixes accented letters, Chinese, an emoji beyond 16 bits and shifted punctuation, so that
    // characters without a key of their own are covered as well.
    const std::string text =
        "Gr\u00fc\u00dfe, \u4e16\u754c \u00e9t\u00e9 \U0001F600 \u2014 a+b=c; \"quoted\" OK!";
    input->click(ComputerInput::Button::left, here, 1, 0);
    input->type(text, [] { return false; });
    ASSERT_TRUE(pumpUntil([&] { return window->text().toStdString() == text; }))
        << window->text().toStdString();

    // The picture of the window with what was typed.
    const std::filesystem::path folder = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts";
    std::filesystem::create_directories(folder);
    const auto png = folder / "computer_typing_window.png";
    // An old picture must not satisfy the check that the file exists.
    std::filesystem::remove(png);
    const QRect frame = window->frameGeometry();
    const std::string crop = std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
                             std::to_string(frame.x()) + "+" + std::to_string(frame.y());
    // Takes the root window cropped to the frame, so the title bar drawn by the window manager is
    // in the picture.
    EXPECT_EQ(run("DISPLAY=" + display + " import -window root -crop " + crop + " " + png.string() +
                  " 2>/dev/null"),
              0);
    EXPECT_TRUE(std::filesystem::exists(png));

    // Ctrl+A, then Backspace: the key codes of the original become this keyboard's keys.
    input->key(*ComputerKeys::parse("cmd+a"), 1);
    input->key(*ComputerKeys::parse("backspace"), 1);
    ASSERT_TRUE(pumpUntil([&] { return window->text().isEmpty(); })) << window->text().toStdString();
    // Three times Shift+A gives AAA, Left puts the cursor before the last A, and 1 goes in there:
    // AA1A.
    input->key(*ComputerKeys::parse("shift+a"), 3);
    input->key(*ComputerKeys::parse("left"), 1);
    input->key(*ComputerKeys::parse("1"), 1);
    ASSERT_TRUE(pumpUntil([&] { return window->text() == "AA1A"; })) << window->text().toStdString();
}

// Needs no window, so it does without the fixture and repeats the skip itself. The expected size
// is the one the server was started with.
TEST(ComputerOnXDisplays, TheMainDisplayIsTheScreen) {
    if (!desktop().missing.empty())
        GTEST_SKIP() << desktop().missing;
    auto displays = platform::screen::makeRandrDisplays(desktop().server.display());
    const auto main = displays->main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->width, 1024);
    EXPECT_EQ(main->height, 768);
}

struct SessionOnX : ComputerOnX {
    rt::test::World world;
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::shared_ptr<platform::FakeDesktopFacts> facts = std::make_shared<platform::FakeDesktopFacts>();
    std::shared_ptr<ComputerSession> session;

    void SetUp() override {
        ComputerOnX::SetUp();
        // A skip or a fatal failure in the base SetUp returns to this point, where window and
        // poster may be missing.
        if (IsSkipped() || HasFatalFailure())
            return;
        facts->x11 = true;
        facts->atspi = true;
        auto settings = std::make_shared<ComputerSettings>(store, facts);
        settings->setEnabled(true);
        // The watch gets the same own events as the poster; that shared record connects what was
        // posted with what is seen coming back.
        session = ComputerSession::make({settings, std::make_shared<ComputerConsent>(consentStorage(store)),
                                         platform::input::makeXiRawInputWatch(own, display),
                                         std::make_shared<platform::input::FakeDesktopPresence>(),
                                         platform::screen::makeRandrDisplays(display)});
        world.setForeignWait(3000ms);
    }
    // Queued work runs while the session still exists, then the session goes, and the window last.
    void TearDown() override {
        world.runUntilIdle();
        session.reset();
        ComputerOnX::TearDown();
    }
    // Past the half second in which pointer travel does not count yet.
    void begin(const std::string& task) {
        world.run(session->begin(task, "test", ComputerMode::drive, std::nullopt));
        // Moves the test clock, not real time, so the tests do not wait here.
        world.advance(600ms);
    }
    bool stopped(const std::string& task) {
        return pumpUntil([&] {
            // Pumping Qt is not enough: the world's queued work has to run as well before the
            // session can report its stop.
            world.runUntilIdle();
            return session->stoppedReason(task).has_value();
        });
    }
};

TEST_F(SessionOnX, OwnInputPassesAndXdotoolStopsTheSession) {
    begin("A");
    input->click(ComputerInput::Button::left, here, 1, 0);
    input->type("own words", [] { return false; });
    input->key(*ComputerKeys::parse("a"), 3);
    input->key(*ComputerKeys::parse("escape"), 1); // our own Esc is replayed to the window
    // Waits for the last letters and the Esc, so that all own input has made the round trip before
    // the session is checked.
    EXPECT_TRUE(pumpUntil([&] { return window->text().endsWith("aaa") && window->escapes == 1; }))
        << window->text().toStdString() << ", Esc " << window->escapes << ", keys " << window->keys;
    world.runUntilIdle();
    // None of the click, the text or the own Esc was taken for the owner's.
    EXPECT_EQ(session->activeTask(), "A");

    // A separate process posts this key, so it is not among the own events and counts as the
    // owner's.
    ASSERT_EQ(run("DISPLAY=" + display + " xdotool type x"), 0);
    ASSERT_TRUE(stopped("A"));
    EXPECT_EQ(session->stoppedReason("A"), "The owner started typing, so tandro stopped.");

    // A new task can begin after the stop, and this time movement of the pointer ends it.
    begin("B");
    ASSERT_EQ(run("DISPLAY=" + display + " xdotool mousemove_relative 30 0"), 0);
    ASSERT_TRUE(stopped("B"));
    EXPECT_EQ(session->stoppedReason("B"), "The owner moved the mouse, so tandro stopped.");
}

TEST_F(SessionOnX, TheOwnersEscNeverReachesTheWindow) {
    begin("C");
    ASSERT_EQ(run("DISPLAY=" + display + " xdotool key Escape"), 0);
    ASSERT_TRUE(stopped("C"));
    EXPECT_EQ(session->stoppedReason("C"), "The owner pressed Esc.");
    // Gives a stray Esc time to arrive; checked at once, a count of zero would prove nothing.
    pump(300ms);
    EXPECT_EQ(window->escapes, 0);
    // Without a session the stop switch is gone, and Esc reaches the window again.
    world.runUntilIdle();
    ASSERT_EQ(run("DISPLAY=" + display + " xdotool key Escape"), 0);
    EXPECT_TRUE(pumpUntil([&] { return window->escapes == 1; }));
}

} // namespace
} // namespace tandro::mac
