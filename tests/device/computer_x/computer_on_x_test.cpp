/*
 * Tries typing, stopping, capturing and accessibility reading on a real X desktop, with real
 * windows and other programs. `ComputerOnX` opens a text field and posts input to it, `SessionOnX`
 * adds a session that must tell that input from the owner's, and `ReadersOnX` puts a window partly
 * over xlogo's. The last test stops a separate program while it is being read. This thread runs
 * the event loop of its own windows: waits therefore pump that loop, and blocking desktop reads
 * are moved to another thread. Where the desktop or a helper is missing, tests skip.
 */
#include "base/async/test_world.hpp"
#include "base/codec/base64.hpp"
#include "base/settings/settings_store.hpp"
#include "device/computer/accessibility_health.hpp"
#include "device/computer/ax_tree_switch.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_background.hpp"
#include "device/computer/computer_capture.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_input.hpp"
#include "device/computer/computer_keys.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/computer/computer_structured.hpp"
#include "device/computer/running_apps.hpp"
#include "device/device_data_error.hpp"
#include "platform/accessibility/accessible_desktop.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/input/fake_input.hpp"
#include "platform/input/own_events.hpp"
#include "platform/input/raw_input.hpp"
#include "platform/input/synthetic_input.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"
#include "platform/screen/displays.hpp"
#include "platform/screen/screen_capture.hpp"
#include "platform/windows/desktop_windows.hpp"
#include "platform/windows/fake_desktop_windows.hpp"
#include "tests/device/computer_x/desktop.hpp"
#include "tests/support/child_process.hpp"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace tandro::device {
namespace {

using namespace std::chrono_literals;
using test_x::desktop;
using test_x::pump;
using test_x::pumpUntil;

// Keeps the key presses the window was given.
class TestWindow : public QLineEdit {
public:
    // Counted apart from `keys`, which includes Esc too, so a test can tell whether that one key
    // got through.
    int escapes = 0;
    int keys = 0;

protected:
    // Counts first and then passes the event on; without the base call the field would count keys
    // but show no text.
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QLineEdit::keyPressEvent(event);
    }
};

// Blocks this thread until the shell command has ended; 0 means it succeeded. The window handles
// nothing meanwhile, so callers pump afterwards to see the effect.
int run(const std::string& command) {
    return std::system(command.c_str());
}

// Gives its tests a focused text field, real posted input and the field's middle on the screen.
// SetUp ends only once the field has the focus, because posted keys go to whichever window has it.
class ComputerOnX : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves this SetUp alone, so a derived SetUp has to check for it before going
        // on.
        if (!desktop().missing.empty())
            GTEST_SKIP() << desktop().missing;
        display = desktop().server.display();
        window = std::make_unique<TestWindow>();
        window->setWindowTitle("Typing test");
        window->resize(520, 60);
        QFont font = window->font();
        font.setPointSize(16);
        window->setFont(font);
        // Shared by what posts input and, in `SessionOnX`, by what watches raw input, so that the
        // watch can tell the posted events from the owner's.
        own = std::make_shared<platform::input::OwnEvents>();
        poster = platform::input::makeXTestInput(own, display);
        ASSERT_TRUE(poster->available());
        window->show();
        window->activateWindow();
        // The window manager may keep the focus where it was; a click gives it to the window.
        if (!pumpUntil([&] { return QApplication::focusWidget() == window.get(); }, 1000ms)) {
            // Mouse events are posted in screen coordinates, not in those of the window.
            const QPoint c = window->mapToGlobal(window->rect().center());
            poster->moveTo(c.x(), c.y());
            poster->button(platform::input::SyntheticInput::Button::left, true);
            poster->button(platform::input::SyntheticInput::Button::left, false);
        }
        // Waits again whether or not the click was needed, and gives up here rather than letting
        // the tests type into nothing.
        ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == window.get(); }));
        pump(200ms);
        // Pauses keep the window's event loop going, as the app's own would while the input queue sleeps.
        input = std::make_unique<ComputerInput>(
            poster, [](rt::Duration d) { pump(std::chrono::duration_cast<std::chrono::milliseconds>(d)); });
        // Taken after the window is up, as the window manager may have placed it elsewhere than
        // asked.
        const QPoint centre = window->mapToGlobal(window->rect().center());
        here = {static_cast<double>(centre.x()), static_cast<double>(centre.y())};
    }
    // Runs after a skip as well; `window` is then empty and the reset does nothing.
    void TearDown() override { window.reset(); }

    std::string display;
    std::unique_ptr<TestWindow> window;
    std::shared_ptr<platform::input::OwnEvents> own;
    std::shared_ptr<platform::input::SyntheticInput> poster;
    std::unique_ptr<ComputerInput> input;
    ScreenPoint here;
};

TEST_F(ComputerOnX, PostedKeysAndUnicodeTextReachTheWindow) {
    // Mixes accented letters, Chinese, an emoji outside the 16-bit range and signs that need
    // Shift, so keys that no single keyboard layout has are covered.
    const std::string text =
        "Gr\u00fc\u00dfe, \u4e16\u754c \u00e9t\u00e9 \U0001F600 \u2014 a+b=c; \"quoted\" OK!";
    input->click(ComputerInput::Button::left, here, 1, 0);
    input->type(text, [] { return false; });
    // Events arrive after `type` has returned, hence the wait. The whole text is compared, so a
    // lost, doubled or swapped character fails.
    ASSERT_TRUE(pumpUntil([&] { return window->text().toStdString() == text; }))
        << window->text().toStdString();

    // The picture of the window with what was typed.
    const std::filesystem::path folder = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts";
    std::filesystem::create_directories(folder);
    const auto png = folder / "computer_typing_window.png";
    // Removes the picture of an earlier run, which would otherwise satisfy the check that the file
    // exists.
    std::filesystem::remove(png);
    const QRect frame = window->frameGeometry();
    // Written as the X geometry "widthxheight+x+y". `frameGeometry` includes the title bar and
    // borders.
    const std::string crop = std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
                             std::to_string(frame.x()) + "+" + std::to_string(frame.y());
    EXPECT_EQ(run("DISPLAY=" + display + " import -window root -crop " + crop + " " + png.string() +
                  " 2>/dev/null"),
              0);
    EXPECT_TRUE(std::filesystem::exists(png));

    // Ctrl+A, then Backspace: the key codes of the original become this keyboard's keys.
    input->key(*ComputerKeys::parse("cmd+a"), 1);
    input->key(*ComputerKeys::parse("backspace"), 1);
    ASSERT_TRUE(pumpUntil([&] { return window->text().isEmpty(); })) << window->text().toStdString();
    // Three times Shift+A gives "AAA", Left moves the caret before the last A, and 1 is put in
    // there: "AA1A". This shows the repeat count, the modifier and an arrow key together.
    input->key(*ComputerKeys::parse("shift+a"), 3);
    input->key(*ComputerKeys::parse("left"), 1);
    input->key(*ComputerKeys::parse("1"), 1);
    ASSERT_TRUE(pumpUntil([&] { return window->text() == "AA1A"; })) << window->text().toStdString();
}

TEST(ComputerOnXDisplays, TheMainDisplayIsTheScreen) {
    if (!desktop().missing.empty())
        GTEST_SKIP() << desktop().missing;
    auto displays = platform::screen::makeRandrDisplays(desktop().server.display());
    const auto main = displays->main();
    ASSERT_TRUE(main);
    // The size of the test server's screen, which the capture test relies on as well.
    EXPECT_EQ(main->width, 1024);
    EXPECT_EQ(main->height, 768);
}

// Adds a running session to the text field. X events come in real time through `pump`, while the
// session's own tasks run on the virtual clock of `world`, so waiting for an effect has to move
// both forward.
struct SessionOnX : ComputerOnX {
    rt::test::World world;
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::shared_ptr<platform::FakeDesktopFacts> facts = std::make_shared<platform::FakeDesktopFacts>();
    std::shared_ptr<ComputerSession> session;

    void SetUp() override {
        ComputerOnX::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that function only. Going on
        // would build the session without a display or a window.
        if (IsSkipped() || HasFatalFailure())
            return;
        facts->x11 = true;
        facts->atspi = true;
        auto settings = std::make_shared<ComputerSettings>(store, facts);
        settings->setEnabled(true);
        // The raw input watch and the display are real and on the test's server; the desktop
        // presence is a fake. The watch gets the same `own` as the poster, without which the
        // session's own typing would count as the owner's.
        session = ComputerSession::make({settings, std::make_shared<ComputerConsent>(consentStorage(store)),
                                         platform::input::makeXiRawInputWatch(own, display),
                                         std::make_shared<platform::input::FakeDesktopPresence>(),
                                         platform::screen::makeRandrDisplays(display)});
        world.setForeignWait(3000ms);
    }
    void TearDown() override {
        // Lets pending tasks finish while the session is still there, and then drops it before the
        // window goes.
        world.runUntilIdle();
        session.reset();
        ComputerOnX::TearDown();
    }
    // Past the half second in which pointer travel does not count yet.
    void begin(const std::string& task) {
        world.run(session->begin(task, "test", ComputerMode::drive, std::nullopt));
        // 600 ms on the virtual clock is just over that half second, and the test does not really
        // wait for it.
        world.advance(600ms);
    }
    bool stopped(const std::string& task) {
        // The input arrives as an X event and the stop follows as a task in `world`, so both are
        // run on each try. The result is false if no reason turns up before the time limit.
        return pumpUntil([&] {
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
    // The field ends in "own wordsaaa", and one Esc was counted. Waiting for all of it means that
    // the watch has had the events too before the session is checked.
    EXPECT_TRUE(pumpUntil([&] { return window->text().endsWith("aaa") && window->escapes == 1; }))
        << window->text().toStdString() << ", Esc " << window->escapes << ", keys " << window->keys;
    // Handles what the watch may have reported; otherwise a wrongly stopped session could still
    // look active.
    world.runUntilIdle();
    EXPECT_EQ(session->activeTask(), "A");

    // xdotool posts its key from another process, so nothing in `own` accounts for it, and the
    // session takes it for the owner's.
    ASSERT_EQ(run("DISPLAY=" + display + " xdotool type x"), 0);
    ASSERT_TRUE(stopped("A"));
    EXPECT_EQ(session->stoppedReason("A"), "The owner started typing, so tandro stopped.");

    // The stop ended task "A", so a second one can begin and be stopped by pointer travel alone.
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
    // Gives an Esc that slipped through time to arrive; checked at once, the count would be 0
    // either way.
    pump(300ms);
    EXPECT_EQ(window->escapes, 0);
    // Without a session the stop switch is gone, and Esc reaches the window again.
    world.runUntilIdle();
    ASSERT_EQ(run("DISPLAY=" + display + " xdotool key Escape"), 0);
    // The count reaches 1 with this second Esc, which also confirms that the first was never
    // delivered late.
    EXPECT_TRUE(pumpUntil([&] { return window->escapes == 1; }));
}

// The readers on the same desktop, with the accessibility bus of the test's session: the window list, a
// screenshot with an off-limits app painted out, the element under a point, a press through accessibility
// and a background window's marked picture. The pictures are kept under test-artifacts/.
struct ReadersOnX : ::testing::Test {
    // Also owns the layout, the field and the button, which Qt deletes along with it.
    std::unique_ptr<QWidget> window;
    QPushButton* button = nullptr;
    int pressed = 0;
    // 0 as long as no xlogo was started, which TearDown relies on.
    pid_t logo = 0;
    std::string display;
    std::shared_ptr<platform::DesktopWindows> windows;
    std::shared_ptr<RunningApps> apps;

    void SetUp() override {
        if (!desktop().missing.empty())
            GTEST_SKIP() << desktop().missing;
        display = desktop().server.display();
        // Another program's window, partly under the test's own.
        char xlogo[] = "xlogo";
        char geometry[] = "-geometry";
        // A 300 by 300 window at 420,200. The test's own window is asked for at 60,60 with 480 by
        // 260, so it ends near 540,320 and covers just the logo's upper left corner.
        char where[] = "300x300+420+200";
        char* argv[] = {xlogo, geometry, where, nullptr};
        // Returns an error number instead of -1. The process id is not defined after a failure, so
        // it is set back to 0 to keep TearDown from signalling a stranger.
        if (posix_spawnp(&logo, "xlogo", nullptr, nullptr, argv, environ) != 0) {
            logo = 0;
            GTEST_SKIP() << "xlogo could not be started";
        }
        windows = platform::makeDesktopWindows();
        apps = std::make_shared<RunningApps>(RunningApps::Parts{windows, {}, {}});
        // The logo has to be on the screen first, so that the window made next can be brought
        // above it.
        ASSERT_TRUE(pumpUntil([&] { return logoWindow().has_value(); }, 5000ms)) << "xlogo shows its window";

        window = std::make_unique<QWidget>();
        window->setWindowTitle("Readers");
        window->setGeometry(60, 60, 480, 260);
        auto* layout = new QVBoxLayout(window.get());
        auto* field = new QLineEdit(window.get());
        // This name and the text below are what the accessibility read is expected to show for the
        // field.
        field->setAccessibleName("Note");
        field->setText("Milk and eggs");
        layout->addWidget(field);
        button = new QPushButton("Press me", window.get());
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
        window->show();
        // The window list begins with the topmost window, so this waits until the first entry
        // belongs to this process.
        ASSERT_TRUE(test_x::bringToFront(*window, [&] {
            const auto list = blocking([&] { return windows->windows(); });
            return !list.empty() && list.front().pid == ::getpid();
        })) << "the test window is in front";
        pump(300ms);
    }
    void TearDown() override {
        window.reset();
        if (logo > 0) {
            // Without the `waitpid` after it, the ended xlogo would stay behind as a zombie until
            // the test program exits.
            kill(logo, SIGTERM);
            waitpid(logo, nullptr, 0);
        }
    }

    // Reads of this program's own window over the accessibility bus are answered by this thread's
    // event loop. Made here directly, such a read would wait for an answer that only this thread
    // can give.
    template <class F> auto blocking(F f) -> decltype(f()) { return test_x::offThread(f); }
    std::optional<platform::DesktopWindow> logoWindow() {
        // The match is on the owner's name, "XLogo", which is spelled differently from the app id
        // "xlogo". Returns a copy, as the list lives no longer than the loop.
        for (const auto& w : blocking([&] { return windows->windows(); }))
            if (w.owner == "XLogo")
                return w;
        return std::nullopt;
    }
    static void keep(const std::string& name, const std::string& base64) {
        test_x::keepPicture(name, base64);
    }
};

TEST_F(ReadersOnX, WindowOrderPidsAndAScreenshotWithAnOffLimitsAppPaintedOut) {
    const auto list = blocking([&] { return windows->windows(); });
    // Stops here if a window is missing, because the checks below read the first entry without
    // asking.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list.front().pid, ::getpid());
    EXPECT_EQ(list.front().title, "Readers");
    EXPECT_EQ(list.front().appId, "tests_device_computer_x")
        << "an app without a desktop file: its executable";
    const auto logoAt = logoWindow();
    ASSERT_TRUE(logoAt);
    EXPECT_EQ(logoAt->appId, "xlogo");

    auto displays = std::shared_ptr<platform::screen::Displays>(platform::screen::makeRandrDisplays(display));
    auto screen =
        std::shared_ptr<platform::screen::ScreenCapture>(platform::screen::makeX11ScreenCapture(display));
    // Process 1 stands for this program, so that the test's own window shows.
    ComputerCapture capture({windows, apps, displays, screen, platform::makeQtImageCodec(), 1});
    const auto geometry = blocking([&] { return ComputerDisplay::geometry(*displays); });
    ASSERT_TRUE(geometry);
    // "XLOGO" against the app id "xlogo": off-limits names have to match whatever their case.
    const auto shot = blocking([&] { return capture.capture(*geometry, {"XLOGO"}); });
    // The picture is as large as the screen, so one pixel is one screen point and the window
    // frames below can be used as pixel positions.
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    keep("computer_capture_painted.jpg", shot.data);

    const auto bytes = base64Decode(shot.data);
    const QImage picture =
        QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
    ASSERT_FALSE(picture.isNull());
    const auto grey = [&](int x, int y) {
        // JPEG changes even flat colours a little, so red and green may each differ by up to 13
        // from the paint.
        const QColor c = picture.pixelColor(x, y);
        return std::abs(c.red() - ComputerCapture::paintGrey) < 14 &&
               std::abs(c.green() - ComputerCapture::paintGrey) < 14;
    };
    const QRect front = window->frameGeometry();
    // The logo's part beside the test window is painted; the part under the test window shows that window.
    const int x = static_cast<int>(logoAt->frame.maxX()) - 20;
    const int y = static_cast<int>(logoAt->frame.maxY()) - 20;
    EXPECT_TRUE(grey(x, y)) << "the uncovered part of the off-limits window";
    // Guards against painting the whole frame of the off-limits app, including what another window
    // covers.
    EXPECT_FALSE(grey(front.center().x(), front.center().y())) << "the window above it";
}

TEST_F(ReadersOnX, TheElementUnderAPointAPressAndAMarkedBackgroundPicture) {
    auto bus = platform::makeAtspiDesktop();
    // An empty answer counts as unavailable too, and leads to a skip instead of a failure.
    if (!blocking([&] { return bus->available(); }).value_or(false))
        GTEST_SKIP() << "the accessibility bus does not answer";
    const std::int32_t self = ::getpid();
    if (!pumpUntil(
            [&] {
                // Empty if the bus could not be read, and an empty list if the window has not been
                // registered yet; both mean trying again.
                const auto shown = blocking([&] { return bus->windows(self); });
                return shown && !shown->empty();
            },
            10000ms))
        GTEST_SKIP() << "the test window is not on the accessibility bus";

    // Shared by the point reader and the background reader, and released at the end of the test.
    auto treeSwitch = std::make_shared<AXTreeSwitch>(AXTreeSwitch::live(bus));
    // As in the capture test, process 1 takes the place of this program, whose window would
    // otherwise not be read as another app's.
    auto ax = std::make_shared<ComputerAX>(ComputerAX::Parts{bus, apps, treeSwitch, 1, {}});
    const QPoint centre = button->mapToGlobal(button->rect().center());
    std::optional<ComputerTargetInfo> target;
    // Repeats until the point leads to the button itself. The outcome of the wait is not checked,
    // since the assertions below say more exactly what was wrong.
    pumpUntil(
        [&] {
            target = blocking([&] {
                return ax->target({static_cast<double>(centre.x()), static_cast<double>(centre.y())});
            });
            return target && target->role == "AXButton";
        },
        5000ms);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->role, "AXButton");
    EXPECT_EQ(target->title, "Press me");
    EXPECT_EQ(target->bundleId, "tests_device_computer_x");
    EXPECT_EQ(target->windowTitle, "Readers");

    auto health = std::make_shared<AccessibilityHealthCheck>(AccessibilityHealthCheck::live(bus));
    ComputerBackground background({ax,
                                   apps,
                                   windows,
                                   platform::makeQtImageCodec(),
                                   nullptr,
                                   nullptr,
                                   health,
                                   treeSwitch,
                                   nullptr,
                                   [] { return true; },
                                   1,
                                   {}});
    const ComputerTargetApp app{self, std::string("tests_device_computer_x"), "Readers test"};
    // The name "task" matters: the numbers in the text are looked up again under it further down.
    const auto read = blocking([&] { return background.read("task", app, 100, true); });
    ASSERT_TRUE(read.shot) << read.text;
    keep("background_marked.jpg", read.shot->data);
    // Begins with a space so that the position found is the end of the element's number.
    const auto at = read.text.find(" Button \u201cPress me\u201d");
    ASSERT_NE(at, std::string::npos) << read.text;
    const auto hash = read.text.rfind('#', at);
    // For "#12 Button" the space lies at 3 and the sign at 0, so 3 - 0 - 1 = 2 characters are
    // taken from position 1, giving 12. Searching backwards from the button finds its own sign,
    // not that of an earlier line.
    const int n = std::stoi(read.text.substr(hash + 1, at - hash - 1));
    EXPECT_NE(read.text.find(" \u201cNote\u201d = Milk and eggs @["), std::string::npos) << read.text;

    // Has to follow the read, because the number means something only in the latest read of the
    // same task.
    auto element = blocking([&] { return background.element("task", n); });
    blocking([&] {
        ComputerBackground::perform(*element, "AXPress");
        return 0;
    });
    // The click handler runs in this thread's event loop, so the count goes up only while it is
    // pumped.
    EXPECT_TRUE(pumpUntil([&] { return pressed == 1; }));
    blocking([&] {
        // Done while `bus`, which the switch was made with, is still there.
        treeSwitch->releaseAll();
        return 0;
    });
}

// Another program on the accessibility bus that stops (SIGSTOP) while it is read: the reader answers "could
// not read", not "no windows" nor "gone", within its bound, and so does every reader of the engine that
// decides by what it finds; they read it again once it goes on, and its window is told gone once it ends.
TEST(PeerOnX, AProgramStoppedWhileItIsReadCouldNotBeReadAndIsReadAgainOnceItGoesOn) {
    // The peer must be a separate process: stopping this one would stop the test too. The readers
    // are all built while it still answers, so that what changes afterwards is its silence alone.
    if (!desktop().missing.empty())
        GTEST_SKIP() << desktop().missing;
    tandro::test::ChildProcess peer(
        {TANDRO_ATSPI_PEER}, {{{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"QT_QPA_PLATFORM", "xcb"}}, true});
    ASSERT_TRUE(peer.started());
    // The peer prints this line when its window is up; reading it keeps the test from asking too
    // early.
    ASSERT_EQ(peer.readLine(), "shown");
    // A stopped program ignores the SIGTERM that ends it: it goes on first.
    struct GoOn {
        pid_t pid;
        // Declared after `peer`, so it is destroyed before it, also when a failed ASSERT leaves
        // the test early.
        ~GoOn() { kill(pid, SIGCONT); }
    } goOn{peer.pid()};
    auto bus = platform::makeAtspiDesktop();
    if (!test_x::offThread([&] { return bus->available(); }).value_or(false))
        GTEST_SKIP() << "the accessibility bus does not answer";
    const auto pid = static_cast<std::int32_t>(peer.pid());
    const auto shown = [&] {
        const auto windows = test_x::offThread([&] { return bus->windows(pid); });
        // False both for a failed read and for an empty list, which suits waiting; the test tells
        // the two apart itself further down.
        return windows && !windows->empty();
    };
    ASSERT_TRUE(pumpUntil(shown, 15000ms)) << "the peer's window is on the bus";
    // Kept from the time when the peer answers, so the same reference can be asked while it is
    // stopped, running again and gone.
    const auto window = test_x::offThread([&] { return bus->windows(pid); })->front();

    // The engine's readers, with the peer's window as the desktop lists it, in front.
    auto listed = platform::makeDesktopWindows();
    // Holds the peer's window alone and names it active, so the readers take it for the front app
    // whatever the real stacking is.
    auto front = std::make_shared<platform::FakeDesktopWindows>();
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (const auto& w : test_x::offThread([&] { return listed->windows(); }))
                if (w.pid == pid)
                    front->list = {w};
            return !front->list.empty();
        },
        5000ms));
    front->active = pid;
    auto apps = std::make_shared<RunningApps>(RunningApps::Parts{front, {}, {}});
    auto ax = std::make_shared<ComputerAX>(ComputerAX::Parts{bus, apps, nullptr, 1, {}});
    ComputerStructured structured({nullptr, nullptr, ax, apps, 1});
    const auto& frame = front->list.front().frame;
    const ScreenPoint middle{frame.x + frame.width / 2, frame.y + frame.height / 2};
    const auto geometry = ComputerGeometry::make({0, 0}, 1456, 880, 1);
    // Tells whether a reader named the silence, be it in the text it returned or in the error it
    // threw. A plain empty tree would not count.
    const auto silent = [](const std::function<std::string()>& read) {
        std::string said;
        try {
            said = read();
        } catch (const DeviceDataError& e) {
            said = e.message;
        }
        return said.find(" isn't answering the accessibility bus just now.") != std::string::npos;
    };
    // A row answers true if its reader could not read. The same rows run twice: while the peer is
    // stopped they must be true, and once it goes on they must be false. The second round shows
    // that true was not simply the answer to everything.
    const struct {
        const char* reader;
        std::function<bool()> couldNotRead;
    } readers[] = {
        {"the focus", [&] { return !ax->focusedElement(pid).has_value(); }},
        {"what lies under a point of its window",
         [&] {
             // The reader still gives a target, marked as unanswered, so a caller can tell this
             // from a point with nothing under it.
             const auto target = ax->target(middle);
             return target && target->unanswered;
         }},
        {"a control by name", [&] { return !ax->find("Peer button", std::nullopt).has_value(); }},
        {"the facts of its window", [&] { return ax->info(*window).unanswered; }},
        // Its window's own reads, that those build on.
        {"the window's children", [&] { return !window->readChildren(10).has_value(); }},
        {"whether the window is active", [&] { return !window->state(platform::ElementState::active); }},
        {"whether the window is enabled", [&] { return !window->enabled().has_value(); }},
        {"the window's role", [&] { return !window->readRole(); }},
        {"the window's parent", [&] { return !window->readParent(); }},
        {"what lies under a point of the window", [&] { return !window->readElementAt(middle); }},
        {"a press of the window's button", [&] { return !window->act("AXPress"); }},
        {"the tree", [&] { return silent([&] { return ax->tree(100, geometry, {}); }); }},
        {"the front window's summary", [&] { return silent([&] { return structured.frontWindow({}); }); }},
    };

    // SIGSTOP cannot be caught, and the process keeps its connection to the bus. Requests
    // therefore get no reply at all, rather than an error.
    ASSERT_EQ(kill(peer.pid(), SIGSTOP), 0);
    const auto asked = std::chrono::steady_clock::now();
    const auto windows = test_x::offThread([&] { return bus->windows(pid); });
    // Measured on the real clock, as the other process knows nothing of a virtual one.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s) << "within the reader's bound";
    // An empty optional, not an empty list, which would claim that the program has no windows.
    EXPECT_EQ(windows, std::nullopt) << "could not read, which is not \"no windows\"";
    EXPECT_EQ(test_x::offThread([&] { return bus->probe(pid); }), platform::AccessibleProbe::unanswered);
    EXPECT_TRUE(test_x::offThread([&] { return window->exists(); })) << "not answering is not gone";
    AccessibilityHealthCheck health(AccessibilityHealthCheck::live(bus));
    EXPECT_EQ(test_x::offThread([&] { return health.excluded(pid, std::string("Peer")); }), std::nullopt)
        << "a program that does not answer is not shut out";
    // Two levels: the outer one says that the question was answered, the inner one that the
    // program is on the bus.
    const auto app = test_x::offThread([&] { return bus->application(pid); });
    EXPECT_TRUE(app && *app) << "on the bus, though it does not answer";
    for (const auto& row : readers) {
        SCOPED_TRACE(row.reader);
        // Timed per row, so one slow reader cannot hide behind quick ones.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(test_x::offThread(row.couldNotRead)) << "could not read, which is not \"nothing there\"";
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "within the reader's bound";
    }

    ASSERT_EQ(kill(peer.pid(), SIGCONT), 0);
    // The peer may need a moment to work through the waiting requests, so the rows run only once
    // its window can be read again.
    EXPECT_TRUE(pumpUntil(shown, 15000ms)) << "read again once it goes on";
    EXPECT_TRUE(test_x::offThread([&] { return window->exists(); }));
    for (const auto& row : readers) {
        SCOPED_TRACE(row.reader);
        EXPECT_FALSE(test_x::offThread(row.couldNotRead)) << "read again once it goes on";
    }
    peer.stop();
    // The counterpart to the check while it was stopped: the window is reported gone only after
    // the process has ended.
    EXPECT_TRUE(pumpUntil([&] { return !test_x::offThread([&] { return window->exists(); }); }, 5000ms))
        << "gone with its program";
}

} // namespace
} // namespace tandro::device
