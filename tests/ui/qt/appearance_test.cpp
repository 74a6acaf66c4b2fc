/*
 * Checks how the light or dark scheme is picked from the setting, a portal's answer or the
 * application's palette, and how it reaches a window's pixels. Most of the monitor tests use a
 * FakePortal, whose stored callbacks the test calls by hand, so answers come in a known order
 * without a bus. Two tests run settingsPortal against PortalBus, a bus of their own, and wait with
 * a time limit because those answers arrive through the event loop. The application's palette is
 * shared state, so several tests work out their expected scheme from the palette in force instead
 * of assuming a light one.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/qt/portal_bus.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/desktop/appearance.hpp"
#include "ui/qt/desktop/desktop_scheme.hpp"
#include "ui/qt/look/color_resolver.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

// Without a colour group, setColor sets the Window role for the active, inactive and disabled
// groups alike. The other roles keep their defaults, so the window colour is what tells these
// palettes apart.
QPalette paletteWithWindow(QColor c) {
    QPalette p;
    p.setColor(QPalette::Window, c);
    return p;
}

TEST(Appearance, TheSettingForcesTheSchemeElseThePortalElseThePalette) {
    const QPalette light = paletteWithWindow(QColor(240, 240, 240));
    const QPalette dark = paletteWithWindow(QColor(30, 30, 30));
    struct Case {
        AppearanceSetting setting;
        std::optional<ColorScheme> portal;
        const QPalette* palette;
        ColorScheme expected;
    };
    // In each row the sources that should lose disagree with the expected result. The first, for
    // example, has a light setting against a dark portal and a dark palette, so reading the wrong
    // source fails. The last two rows leave the portal empty, and the palette decides.
    const Case cases[] = {
        {AppearanceSetting::light, ColorScheme::dark, &dark, ColorScheme::light},
        {AppearanceSetting::dark, ColorScheme::light, &light, ColorScheme::dark},
        {AppearanceSetting::system, ColorScheme::dark, &light, ColorScheme::dark},
        {AppearanceSetting::system, ColorScheme::light, &dark, ColorScheme::light},
        {AppearanceSetting::system, std::nullopt, &dark, ColorScheme::dark},
        {AppearanceSetting::system, std::nullopt, &light, ColorScheme::light},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveColorScheme(c.setting, c.portal, *c.palette), c.expected);
    EXPECT_EQ(appearanceSettingFrom("dark"), AppearanceSetting::dark);
    EXPECT_EQ(appearanceSettingFrom("light"), AppearanceSetting::light);
    EXPECT_EQ(appearanceSettingFrom("auto"), AppearanceSetting::system);
}

// The app's colours as a renderer receives them: two tokens of its own, one in both schemes.
std::optional<Srgb> appTokens(std::string_view token, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    if (token == "bg")
        return dark ? Srgb::hex(0x050608) : Srgb::hex(0xF2F3F7);
    if (token == "surface")
        return dark ? Srgb::hex(0x1C1C1E) : Srgb::hex(0xFFFFFF);
    // The same colour in both schemes, with an alpha of 0.1 so that the drawing check below can
    // see whether alpha survives the conversion.
    if (token == "line")
        return Srgb::hex(0x111827, 0.1);
    // A role of the renderer's own, given a green that is easy to recognise, to show that the
    // app's colour wins over the default.
    if (token == role::separator)
        return Srgb::hex(0x00FF00);
    // An empty result means the app has no colour for this token; the resolver then tries its own.
    return std::nullopt;
}

TEST(Appearance, TheInjectedTokensResolvePerSchemeAndRolesHaveDefaults) {
    const ColorResolver r(testing::testLogger(), appTokens);
    const auto light = r.token("bg", ColorScheme::light);
    const auto dark = r.token("bg", ColorScheme::dark);
    // Stops here if either is empty, as the next lines dereference both.
    ASSERT_TRUE(light && dark);
    EXPECT_EQ(light->name(), "#f2f3f7");
    EXPECT_EQ(dark->name(), "#050608");
    // The app may name a role's colour; the roles it leaves out keep the renderer's own.
    EXPECT_EQ(r.token(role::separator, ColorScheme::light)->name(), "#00ff00");
    // Checks that a default exists, not its value, so the renderer's defaults can change without
    // touching this test.
    for (const char* name : {role::background, role::text, role::raised, role::accentFill, role::badge})
        EXPECT_TRUE(r.token(name, ColorScheme::dark)) << name;
    EXPECT_NE(r.token(role::text, ColorScheme::light), r.token(role::text, ColorScheme::dark));
    // Without the app only the renderer's own tokens draw.
    const ColorResolver bare(testing::testLogger());
    // The contrast with the first resolver shows that "bg" came from appTokens and is no built-in
    // token.
    EXPECT_EQ(bare.token("bg", ColorScheme::light), std::nullopt);
    EXPECT_TRUE(bare.token(role::background, ColorScheme::light));
    EXPECT_EQ(bare.token("clear", ColorScheme::dark)->alpha(), 0);

    ColorResolver drawing(testing::testLogger(), appTokens);
    // The tolerance leaves room for rounding alpha to 8 bits: 0.1 becomes 25/255 or 26/255, about
    // 0.098 or 0.102.
    EXPECT_NEAR(drawing.color(Color("line")).alphaF(), 0.1, 0.01);
    // The opacity given with the colour applies to a token that is itself opaque.
    EXPECT_NEAR(drawing.color(Color("surface", 0.5)).alphaF(), 0.5, 0.01);
    // When drawing, an unknown token gives magenta, where token() would give an empty result.
    EXPECT_EQ(drawing.color(Color("no-such-token")), QColor(255, 0, 255));
}

TEST(Appearance, AWindowRedrawsInTheSchemeItIsGiven) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger(), nullptr, appTokens);
    host.resize(120, 80);
    host.show();
    host.mount(ColorFill(Color("surface")));
    testing::settle(host);
    // The point (60, 40) is the middle of the 120 by 80 window, which the mounted fill covers.
    const QColor lightPixel = renderWindow(host).pixelColor(60, 40);
    // Nothing is mounted again after this, so the new pixel must come from the scheme change
    // alone.
    host.setColorScheme(ColorScheme::dark);
    testing::settle(host);
    EXPECT_EQ(host.tree().environment().colorScheme, ColorScheme::dark);
    const QColor darkPixel = renderWindow(host).pixelColor(60, 40);
    EXPECT_EQ(lightPixel.name(), "#ffffff");
    EXPECT_EQ(darkPixel.name(), "#1c1c1e");
}

// A portal that answers when the test says so.
struct FakePortal : AppearancePortal {
    // Empty until start() runs, so testing this function for truth tells whether the portal has
    // been asked.
    std::function<void(std::optional<ColorScheme>)> answer;
    std::function<void()> notRunning;
    // Keeps both callbacks and calls neither, which leaves the monitor unsettled until the test
    // acts.
    void start(std::function<void(std::optional<ColorScheme>)> a, std::function<void()> absent) override {
        answer = std::move(a);
        notRunning = std::move(absent);
    }
};

// A monitor and a window joined by schemeChanged, with a count of the switches. The connection's
// lambda holds this object's address, so the object must stay where it was built. Members are
// destroyed in reverse order, the window before the monitor.
struct Switching {
    FakePortal* portal = nullptr;
    std::unique_ptr<AppearanceMonitor> monitor;
    std::unique_ptr<ViewHost> host;
    int switches = 0;

    Switching() {
        testing::app();
        auto fake = std::make_unique<FakePortal>();
        // Taken before the move below; the monitor then owns the portal, and this pointer is good
        // while the monitor lives.
        portal = fake.get();
        monitor = std::make_unique<AppearanceMonitor>(AppearanceSetting::system, std::move(fake));
        Environment env;
        // The window starts in the monitor's present scheme, so the count of switches holds later
        // changes and not a first adjustment.
        env.colorScheme = monitor->scheme();
        host = std::make_unique<ViewHost>(env, testing::testLogger(), nullptr, appTokens);
        QObject::connect(monitor.get(), &AppearanceMonitor::schemeChanged, host.get(), [this](ColorScheme s) {
            ++switches;
            host->setColorScheme(s);
        });
        host->resize(120, 80);
        host->mount(ColorFill(Color("surface")));
    }
    // Kept apart from the constructor so that a test can let the portal answer before the window
    // is first shown.
    void show() {
        host->show();
        testing::settle(*host);
    }
    QString pixel() { return renderWindow(*host).pixelColor(60, 40).name(); }
};

// Answering with the opposite of the palette's scheme forces a real switch, whichever palette the
// machine running the test has.
ColorScheme other(ColorScheme s) {
    return s == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark;
}

// These names must match the "surface" colours in appTokens, 0x1C1C1E and 0xFFFFFF, as they are
// compared with drawn pixels.
QString surface(ColorScheme s) {
    return s == ColorScheme::dark ? "#1c1c1e" : "#ffffff";
}

TEST(Appearance, ThePortalIsAskedAtOnceAndItsAnswersSwitchTheSchemeOnce) {
    Switching w;
    const ColorScheme fallback = paletteColorScheme(QApplication::palette());
    EXPECT_EQ(w.monitor->scheme(), fallback);
    // Asked before anything paints, so that the first picture can wait for the answer.
    ASSERT_TRUE(w.portal->answer) << "the portal is asked at once";
    EXPECT_FALSE(w.monitor->isSettled());
    // Connecting this late misses no signal, because the fake portal has not answered yet.
    int settled = 0;
    QObject::connect(w.monitor.get(), &AppearanceMonitor::settled, [&] { ++settled; });

    w.portal->answer(other(fallback));
    EXPECT_TRUE(w.monitor->isSettled());
    EXPECT_EQ(settled, 1);
    // Shown after the answer, so one switch has been counted before the window appears, and
    // showing it must add none.
    w.show();
    EXPECT_EQ(w.switches, 1);
    EXPECT_EQ(w.monitor->scheme(), other(fallback));
    EXPECT_EQ(w.pixel(), surface(other(fallback)));
    // The same answer again (a change signal that repeats it) does not redraw.
    w.portal->answer(other(fallback));
    EXPECT_EQ(w.switches, 1);
    // Settling is signalled once; a later answer does not repeat it.
    EXPECT_EQ(settled, 1);
}

// The desktop prefers dark, then has no preference again: the scheme goes back to the desktop's palette,
// not to the dark palette the program made its own meanwhile; and to dark again.
TEST(Appearance, ThePreferenceIsFollowedBothWays) {
    testing::app();
    const QPalette before = QApplication::palette();
    const QPalette desktopLight = paletteWithWindow(QColor(240, 240, 240));
    // Set before the monitor is built, so the palette it falls back on is known to be light.
    QApplication::setPalette(desktopLight);
    auto fake = std::make_unique<FakePortal>();
    FakePortal* portal = fake.get();
    AppearanceMonitor monitor(AppearanceSetting::system, std::move(fake));
    // As the program's windows do: the application's palette follows the scheme in force.
    QObject::connect(&monitor, &AppearanceMonitor::schemeChanged, [&](ColorScheme s) {
        // Going through the monitor marks the palette as the program's own. If (20, 20, 20) were
        // taken for the desktop's palette, the step from dark to no preference would stay dark
        // instead of returning to the light of (240, 240, 240).
        monitor.applyOwnPalette(
            paletteWithWindow(s == ColorScheme::dark ? QColor(20, 20, 20) : QColor(250, 250, 250)));
    });
    ASSERT_TRUE(portal->answer);
    portal->answer(std::nullopt);
    EXPECT_EQ(monitor.scheme(), ColorScheme::light);
    // Both ways of leaving dark are covered: losing the preference at step 1 and an explicit light
    // at step 3. The last step goes from light to no preference, which is light as well, so
    // nothing should change.
    const std::optional<ColorScheme> steps[] = {ColorScheme::dark, std::nullopt, ColorScheme::dark,
                                                ColorScheme::light, std::nullopt};
    const ColorScheme expected[] = {ColorScheme::dark, ColorScheme::light, ColorScheme::dark,
                                    ColorScheme::light, ColorScheme::light};
    for (size_t i = 0; i < std::size(steps); ++i) {
        portal->answer(steps[i]);
        EXPECT_EQ(monitor.scheme(), expected[i]) << "step " << i;
        // The application's palette must have followed too, through the handler above: a window
        // colour of 20 in dark, 240 or 250 in light.
        EXPECT_EQ(paletteColorScheme(QApplication::palette()), expected[i]) << "step " << i;
    }
    // A palette the desktop sets itself still counts.
    QApplication::setPalette(paletteWithWindow(QColor(30, 30, 30)));
    // The last answer was no preference, so the palette decides, and 30 is dark. No events are
    // processed in between, so the monitor has to take in the new palette during setPalette
    // itself.
    EXPECT_EQ(monitor.scheme(), ColorScheme::dark);
    QApplication::setPalette(before);
}

TEST(Appearance, APortalThatAgreesWithThePaletteOrHasNoPreferenceChangesNothing) {
    Switching w;
    const ColorScheme fallback = paletteColorScheme(QApplication::palette());
    w.show();
    ASSERT_TRUE(w.portal->answer);
    // The first answer equals the scheme in force, and the second falls back on the palette that
    // gave that scheme; neither may raise the count.
    w.portal->answer(fallback);
    w.portal->answer(std::nullopt);
    testing::settle(*w.host);
    EXPECT_EQ(w.switches, 0);
    EXPECT_EQ(w.pixel(), surface(fallback));
}

TEST(Appearance, APortalNotRunningYetIsNotWaitedForAndItsLaterAnswerCounts) {
    Switching w;
    const ColorScheme fallback = paletteColorScheme(QApplication::palette());
    ASSERT_TRUE(w.portal->notRunning);
    // Ends the wait without a preference: the monitor settles on the palette's scheme, but the
    // answer callback stays in use for when the portal comes up.
    w.portal->notRunning();
    EXPECT_TRUE(w.monitor->isSettled());
    EXPECT_EQ(w.monitor->scheme(), fallback);
    w.show();
    w.portal->answer(other(fallback));
    EXPECT_EQ(w.switches, 1);
    EXPECT_EQ(w.pixel(), surface(other(fallback)));
}

// A session bus of the test's own, on which the test can be the desktop's settings portal; its name is
// activatable, by a program that never takes it, as on a desktop that starts the portal on demand.
class PortalBus : public ui::qt::testing::PrivatePortalBus {
public:
    PortalBus() : PrivatePortalBus(QStringLiteral("appearance")) {}

    // The portal comes up answering `value` ("color-scheme": 1 dark, 2 light).
    bool startPortal(uint value) {
        // Stored before the portal goes on the bus, so the first Read already finds it.
        value_ = value;
        return PrivatePortalBus::startPortal(QStringLiteral("/org/freedesktop/portal/desktop"), &settings_);
    }
    // The desktop changes its appearance: the new value is read from now on, and the change is signalled.
    void change(uint value) {
        // Stored before the signal is sent, so a client that reads again on hearing it gets the
        // new value and not the old one.
        value_ = value;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The arguments are the namespace, the key and the value. Here the value is wrapped in one
        // variant, unlike the reply to Read, which has two.
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(value));
        portal_.send(signal);
    }

private:
    // A virtual object receives raw messages for its path, so the portal's interface needs no
    // declared methods. It looks up the owner's value at each call, so a changed value shows in
    // the next reply.
    struct Settings : QDBusVirtualObject {
        explicit Settings(PortalBus& owner) : bus(&owner) {}
        PortalBus* bus;
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            // Matches on the method name alone, without looking at the interface or the arguments.
            // Returning false makes QtDBus send the caller an error.
            if (message.member() != QLatin1String("Read"))
                return false;
            // The value comes wrapped twice, as the portal's first version gives it.
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(bus->value_))))));
            return true;
        }
    };
    // Built before value_ is initialised, which is fine because the constructor stores the owner's
    // address and reads nothing from it.
    Settings settings_{*this};
    uint value_ = 0;
};

// The first start after login: the bus is still starting the portal, which is not waited for (what the
// desktop keeps answers meanwhile); once it is up, its answer and then each change of the desktop's
// appearance, either way, reach the program.
TEST(Appearance, TheDesktopsPortalIsFollowedWhileTheProgramRunsBothWays) {
    testing::app();
    PortalBus bus;
    if (!bus.up())
        GTEST_SKIP() << "dbus-daemon could not be started";
    // The second argument stands in for the preference the desktop keeps; a fixed light makes the
    // first answer known, and different from the dark that the portal gives later.
    auto portal = settingsPortal(bus.client(), [] { return std::optional(ColorScheme::light); });
    bool notRunning = false;
    std::vector<std::optional<ColorScheme>> answers;
    portal->start([&](std::optional<ColorScheme> s) { answers.push_back(s); }, [&] { notRunning = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return notRunning; }, 5000)) << "the portal is not running yet";
    // Exactly one answer has come by the time the portal is reported as not running, so a program
    // that settles at that moment already has the stored preference.
    EXPECT_EQ(answers, (std::vector<std::optional<ColorScheme>>{ColorScheme::light})) << "what it keeps";

    ASSERT_TRUE(bus.startPortal(1));
    // Waiting for an exact count means that a repeated answer would upset this step or the next,
    // instead of passing unnoticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 5000)) << "the started portal answers";
    EXPECT_EQ(answers.back(), ColorScheme::dark);
    bus.change(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, 5000)) << "to light";
    EXPECT_EQ(answers.back(), ColorScheme::light);
    bus.change(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 4; }, 5000)) << "and back to dark";
    EXPECT_EQ(answers.back(), ColorScheme::dark);
}

// A desktop that prefers dark, with its portal not running yet: the first picture, drawn once the
// appearance settles, is dark already, read from the desktop's own setting; the portal's answer when it
// comes up changes nothing.
TEST(Appearance, TheFirstPictureBeforeThePortalRunsFollowsTheDesktopsSetting) {
    testing::app();
    const ColorScheme palette = paletteColorScheme(QApplication::palette());
    PortalBus bus;
    if (!bus.up())
        GTEST_SKIP() << "dbus-daemon could not be started";
    QTemporaryDir home;
    const std::string keyfile = home.filePath(QStringLiteral("keyfile")).toStdString();
    // With a dark palette this is 2, light; otherwise 1, dark. The desktop thus disagrees with the
    // palette, and a first picture taken from the palette would be noticed.
    const uint portalValue = palette == ColorScheme::dark ? 2 : 1; // the other scheme
    QFile file(QString::fromStdString(keyfile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The stored setting says the same as the portal will say later, so the portal's answer should
    // bring no second switch.
    file.write(portalValue == 1 ? "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n"
                                : "[org/gnome/desktop/interface]\ncolor-scheme='prefer-light'\n");
    // Closing writes out the buffered text before the file is read back.
    file.close();
    if (!gnomeStoredScheme(keyfile))
        GTEST_SKIP() << "the desktop's interface schema is not installed";

    // The portal's answers counted as they reach the monitor.
    struct Counted : AppearancePortal {
        std::unique_ptr<AppearancePortal> portal;
        int answers = 0;
        void start(std::function<void(std::optional<ColorScheme>)> answer,
                   std::function<void()> notRunning) override {
            portal->start(
                [this, answer = std::move(answer)](std::optional<ColorScheme> s) {
                    // The answer is passed on before it is counted, so once the test sees a higher
                    // count the monitor has finished with that answer.
                    answer(s);
                    ++answers;
                },
                std::move(notRunning));
        }
    };
    auto counting = std::make_unique<Counted>();
    counting->portal = settingsPortal(bus.client(), [keyfile] { return gnomeStoredScheme(keyfile); });
    // The move below hands over ownership but leaves the object where it is, so this reference
    // holds while the monitor lives.
    const Counted& counted = *counting;
    AppearanceMonitor monitor(AppearanceSetting::system, std::move(counting));
    std::optional<ColorScheme> atFirstPicture;
    // Records the scheme at the moment of settling, so the new scheme must be in force before the
    // signal goes out. The constructor has already asked the portal by now; were settling
    // signalled inside it, this value would stay empty and the test would fail.
    QObject::connect(&monitor, &AppearanceMonitor::settled, [&] { atFirstPicture = monitor.scheme(); });
    int switches = 0;
    QObject::connect(&monitor, &AppearanceMonitor::schemeChanged, [&] { ++switches; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.isSettled(); }, 5000));
    EXPECT_EQ(atFirstPicture, other(palette)) << "no frame in the palette's scheme";
    EXPECT_EQ(switches, 1);

    // Counting from here frees the wait below from how many answers came before the portal
    // started.
    const int before = counted.answers;
    ASSERT_TRUE(bus.startPortal(portalValue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counted.answers > before; }, 10000))
        << "the portal's answer reaches the program";
    EXPECT_EQ(monitor.scheme(), other(palette));
    EXPECT_EQ(switches, 1);
}

// Where each desktop keeps its preference: GSettings' key (its three values) and KDE's window colour.
TEST(Appearance, TheDesktopsStoredPreferenceIsRead) {
    testing::app();
    QTemporaryDir dir;
    // Writes the file afresh, replacing earlier text, and returns its full path. The file closes
    // when the lambda ends, so its text is on disk before a reader opens it.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // An empty file leaves the key at its schema's default. If that default already gives a
    // preference, the "default" case below can't be relied on and the test is skipped.
    const std::string gnome = write(QStringLiteral("keyfile"), "").toStdString();
    if (gnomeStoredScheme(gnome) || !QFile::exists(QStringLiteral("/usr/share/glib-2.0/schemas")))
        GTEST_SKIP() << "no interface schema with its default";
    const std::pair<const char*, std::optional<ColorScheme>> gnomeCases[] = {
        {"prefer-dark", ColorScheme::dark}, {"prefer-light", ColorScheme::light}, {"default", std::nullopt}};
    // The same path is rewritten for each value, so a reader that kept the first contents would
    // fail on the second.
    for (const auto& [value, scheme] : gnomeCases) {
        write(QStringLiteral("keyfile"),
              QByteArray("[org/gnome/desktop/interface]\ncolor-scheme='") + value + "'\n");
        EXPECT_EQ(gnomeStoredScheme(gnome), scheme) << value;
    }
    // The window background, 32,35,38, is dark while the text colour is light, so reading the
    // wrong entry would give the wrong scheme.
    const QString breezeDark =
        write(QStringLiteral("dark"), "[General]\nColorScheme=BreezeDark\n\n[Colors:Window]\n"
                                      "BackgroundNormal=32,35,38\nForegroundNormal=252,252,252\n");
    // No scheme name here: the window colour has to be enough.
    const QString breeze = write(QStringLiteral("light"), "[Colors:Window]\nBackgroundNormal=239,240,241\n");
    const QString none = write(QStringLiteral("none"), "[General]\nName=Custom\n");
    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(kdeStoredScheme({breezeDark}), ColorScheme::dark);
    EXPECT_EQ(kdeStoredScheme({breeze, breezeDark}), ColorScheme::light) << "the person's file first";
    // A missing file and one without a window colour are both passed over, and the search goes on
    // to the third.
    EXPECT_EQ(kdeStoredScheme({missing, none, breezeDark}), ColorScheme::dark)
        << "else the next that sets it";
    EXPECT_EQ(kdeStoredScheme({none, missing}), std::nullopt);
}

TEST(Appearance, AForcedSettingNeverAsksThePortal) {
    testing::app();
    auto fake = std::make_unique<FakePortal>();
    FakePortal* portal = fake.get();
    AppearanceMonitor monitor(AppearanceSetting::dark, std::move(fake));
    // An explicit start must not ask the portal either while the setting forces a scheme.
    monitor.start();
    EXPECT_FALSE(portal->answer);
    EXPECT_EQ(monitor.scheme(), ColorScheme::dark);
    // Following the desktop again asks it.
    monitor.setSetting(AppearanceSetting::system);
    // The portal has to be asked within setSetting itself, as no events are processed before this
    // check.
    ASSERT_TRUE(portal->answer);
    portal->answer(ColorScheme::light);
    EXPECT_EQ(monitor.scheme(), ColorScheme::light);
}

} // namespace
} // namespace tandro::ui::qt
