// The chooser of files to open: the desktop's file chooser portal where the session bus answers for one (a
// portal of the test's own on a bus of its own), Qt's own dialog where none answers within its bound.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <unistd.h>

#include <array>
#include <memory>
#include <optional>

#include "tests/ui/qt/portal_bus.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/windows/file_chooser.hpp"

namespace {

using namespace tandro;
using namespace tandro::ui::qt;

constexpr const char* kPath = "/org/freedesktop/portal/desktop";

TEST(FileChooser, ANameFilterBecomesThePortalsNameAndPatterns) {
    struct Case {
        const char* filter;
        const char* name;
        QStringList patterns;
    };
    const Case cases[] = {
        {"Images (*.png *.jpg)", "Images", {"*.png", "*.jpg"}},
        {"All files (*)", "All files", {"*"}},
        {"Text", "Text", {}},
        {"(*.pdf)", "(*.pdf)", {"*.pdf"}},
        {"Odd ) (", "Odd ) (", {}},
        {"Spaced  (  *.csv   *.ods )", "Spaced", {"*.csv", "*.ods"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const PortalFilter f = portalFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(f.name, QString::fromUtf8(c.name));
        EXPECT_EQ(f.patterns, c.patterns);
    }
}

// Only local files of the portal's answer are read, in the bytes the file system has: a name need not be
// UTF-8, and another computer's file is none of this one's; this computer's by name is.
TEST(FileChooser, OnlyLocalFilesOfThePortalsAnswerAreRead) {
    struct Case {
        const char* uri;
        QByteArray path; // empty: left out
    };
    const Case cases[] = {
        {"file:///home/maya/notes%20on%20bikes.txt", "/home/maya/notes on bikes.txt"},
        {"file:///run/user/1000/doc/7f3a/price%E2%80%93list.pdf",
         "/run/user/1000/doc/7f3a/price\xe2\x80\x93list.pdf"},
        {"file:///home/maya/caf\u00e9.txt", "/home/maya/caf\xc3\xa9.txt"},
        // Bytes that are not UTF-8 stay as they are.
        {"file:///home/maya/caf%E9.txt", "/home/maya/caf\xe9.txt"},
        {"file:///home/maya/%FF%FE", "/home/maya/\xff\xfe"},
        {"file:///home/maya/100%25", "/home/maya/100%"},
        // This computer by name, in any case.
        {"file://localhost/home/maya/a.txt", "/home/maya/a.txt"},
        {"file://LOCALHOST/home/maya/a.txt", "/home/maya/a.txt"},
        {"FILE:///home/maya/a.txt", "/home/maya/a.txt"},
        // Another computer's, or no local file at all.
        {"file://server/home/maya/a.txt", ""},
        {"file://maya@localhost/home/maya/a.txt", ""},
        {"file://localhost:8080/home/maya/a.txt", ""},
        {"file:///home/maya/a%2Fb.txt", ""},
        {"file:///home/maya/a%00b.txt", ""},
        {"file:///home/maya/a.txt#part", ""},
        {"file:a.txt", ""},
        {"https://example.com/a.png", ""},
        {"not a uri", ""},
        {"file://", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const QByteArrayList chosen = chosenFiles(QStringList{QString::fromUtf8(c.uri)});
        EXPECT_EQ(chosen, c.path.isEmpty() ? QByteArrayList() : QByteArrayList{c.path});
    }
    // This computer by its own name, as the system gives it, in any case (the chooser names a file so).
    std::array<char, 256> own{};
    ASSERT_EQ(gethostname(own.data(), own.size() - 1), 0);
    const QString name = QString::fromLocal8Bit(own.data());
    ASSERT_FALSE(name.isEmpty());
    for (const QString& host : {name, name.toUpper(), name.toLower()}) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(chosenFiles(QStringList{"file://" + host + "/home/maya/a.txt"}),
                  QByteArrayList{"/home/maya/a.txt"});
        EXPECT_TRUE(
            chosenFiles(QStringList{"file://" + host + ".elsewhere.example/home/maya/a.txt"}).isEmpty())
            << "a name that only begins with this computer's is another's";
    }
    EXPECT_EQ(chosenFiles(QStringList{"https://example.com/a.png", "file:///a", "file:///b"}),
              (QByteArrayList{"/a", "/b"}));
    EXPECT_TRUE(chosenFiles(QVariant()).isEmpty());
    EXPECT_EQ(portalParent(nullptr), QString());
}

ChooserRequest request() {
    return ChooserRequest{QStringLiteral("Choose files"),
                          {QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("All files (*)")},
                          QDir::tempPath(),
                          true};
}

// Without a session bus, Qt's own dialog shows at once, with what was asked; its answer is the chooser's.
TEST(FileChooser, WithoutASessionBusQtsOwnDialogShows) {
    ui::qt::testing::app();
    QWidget window;
    window.show();
    auto* chooser = new FileChooser(request(), &window, QDBusConnection(QStringLiteral("no-bus")));
    QByteArrayList chosen;
    std::optional<int> finished;
    QObject::connect(chooser, &FileChooser::filesSelected, [&](const QByteArrayList& f) { chosen = f; });
    QObject::connect(chooser, &QDialog::finished, [&](int r) { finished = r; });
    chooser->open();
    QFileDialog* own = chooser->ownDialog();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(own->windowTitle(), QStringLiteral("Choose files"));
    EXPECT_EQ(own->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(own->nameFilters(), request().filters);
    EXPECT_EQ(own->directory().absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_EQ(own->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(chooser->throughPortal());
    Q_EMIT own->filesSelected({QStringLiteral("/tmp/a.png")});
    static_cast<QDialog*>(own)->done(QDialog::Accepted);
    EXPECT_EQ(chosen, QByteArrayList{"/tmp/a.png"});
    EXPECT_EQ(finished, QDialog::Accepted);
    delete chooser;
}

// A bus of the test's own on which the test is the desktop's portal (or, not started, one the bus says it can
// start that never comes).
class PortalBus : public ui::qt::testing::PrivatePortalBus {
public:
    PortalBus() : PrivatePortalBus(QStringLiteral("chooser")) {}
    PortalBus(const PortalBus&) = delete;
    PortalBus& operator=(const PortalBus&) = delete;
    ~PortalBus() { QDBusConnection::disconnectFromBus(QStringLiteral("chooser-other")); }

    // As xdg-desktop-portal, it lets another take its name (`xdg-desktop-portal --replace`).
    bool startPortal() {
        return PrivatePortalBus::startPortal(QLatin1String(kPath), &object_, QDBusConnection::SubPath) &&
               portal_.interface()->registerService(kName, QDBusConnectionInterface::DontQueueService,
                                                    QDBusConnectionInterface::AllowReplacement);
    }
    void stopPortal() { portal_.unregisterService(kName); }
    // The portal's connection leaves the bus, and its name with it.
    void leave() {
        portal_ = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("chooser-portal"));
    }
    // The portal's answer to the request it was asked last.
    void respond(uint response, const QStringList& uris) { portal_.send(answer(response, uris)); }

    // Another connection of the bus, of the test's own.
    [[nodiscard]] QDBusConnection other() const {
        return QDBusConnection::connectToBus(address(), QStringLiteral("chooser-other"));
    }
    // A choice of `uris` sent by another connection on the request's path, to every listener or to the
    // program alone; back once the program has had it (and so what came before the name the connection
    // takes after it).
    bool forge(const QStringList& uris, bool toTheProgram) {
        const QString mark = QStringLiteral("test.Forged%1").arg(++marks_);
        QDBusServiceWatcher seen(mark, client(), QDBusServiceWatcher::WatchForRegistration);
        bool had = false;
        QObject::connect(&seen, &QDBusServiceWatcher::serviceRegistered, [&] { had = true; });
        // The watch is on the bus before the name is taken.
        (void)client().interface()->isServiceRegistered(mark);
        QDBusConnection forger = other();
        return forger.send(answer(0, uris, toTheProgram ? client().baseService() : QString())) &&
               forger.registerService(mark) && QTest::qWaitFor([&] { return had; }, 10000);
    }
    // The answer to the last request, as its Response.
    [[nodiscard]] QDBusMessage answer(uint response, const QStringList& uris, const QString& to = {}) const {
        const QString interface = QStringLiteral("org.freedesktop.portal.Request");
        QDBusMessage signal =
            to.isEmpty()
                ? QDBusMessage::createSignal(request_, interface, QStringLiteral("Response"))
                : QDBusMessage::createTargetedSignal(to, request_, interface, QStringLiteral("Response"));
        QVariantMap results;
        results.insert(QStringLiteral("uris"), uris);
        signal << response << results;
        return signal;
    }

    static constexpr const char* kName = "org.freedesktop.portal.Desktop";

    QList<QVariant> openFile; // the arguments of the last OpenFile
    QString request_;         // the request it made of it
    QStringList closed;       // the requests closed
    bool answersOpenFile = true;

private:
    int marks_ = 0;
    struct Portal : QDBusVirtualObject {
        explicit Portal(PortalBus& owner) : bus(&owner) {}
        PortalBus* bus;
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            if (message.member() == QLatin1String("Get")) {
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(3)))));
                return true;
            }
            if (message.member() == QLatin1String("OpenFile")) {
                bus->openFile = message.arguments();
                const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(2));
                QString sender = message.service().mid(1).replace('.', '_');
                bus->request_ = QStringLiteral("%1/request/%2/%3")
                                    .arg(QLatin1String(kPath), sender,
                                         options.value(QStringLiteral("handle_token")).toString());
                if (bus->answersOpenFile)
                    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(bus->request_))));
                return true;
            }
            if (message.member() == QLatin1String("Close")) {
                bus->closed << message.path();
                connection.send(message.createReply());
                return true;
            }
            return false;
        }
    };
    Portal object_{*this};
};

// What a chooser said: the files chosen, and its end.
struct Said {
    std::optional<QByteArrayList> chosen;
    std::optional<int> finished;
    explicit Said(FileChooser& chooser) {
        QObject::connect(&chooser, &FileChooser::filesSelected,
                         [this](const QByteArrayList& f) { chosen = f; });
        QObject::connect(&chooser, &QDialog::finished, [this](int r) { finished = r; });
    }
};

// Opens the chooser, and is back once the portal's is up with its request known.
[[nodiscard]] bool upInThePortal(FileChooser& chooser, const PortalBus& bus) {
    chooser.open();
    return QTest::qWaitFor([&] { return chooser.throughPortal() && !bus.request_.isEmpty(); }, 10000);
}

// The portal's chooser is asked with the title, the filters and the choice of several; what it answers is
// the chooser's: the local files chosen, or nothing for Cancel or another end.
TEST(FileChooser, ThePortalsChooserIsAskedAndItsAnswerIsTheChoosers) {
    ui::qt::testing::app();
    PortalBus bus;
    if (!bus.up())
        GTEST_SKIP() << "dbus-daemon could not be started";
    ASSERT_TRUE(bus.startPortal());
    // As every host of the program does.
    installAccessibility();
    struct Case {
        const char* what;
        uint response;
        QStringList uris;
        std::optional<QByteArrayList> chosen;
        int finished;
    };
    const Case cases[] = {
        {"a file chosen", 0, {"file:///tmp/a%20b.png"}, QByteArrayList{"/tmp/a b.png"}, QDialog::Accepted},
        {"Cancel", 1, {}, std::nullopt, QDialog::Rejected},
        {"another end", 2, {}, std::nullopt, QDialog::Rejected},
        {"nothing readable", 0, {"https://example.com/a.png"}, std::nullopt, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bus.openFile.clear();
        QWidget window;
        window.show();
        auto* chooser = new FileChooser(request(), &window, bus.client());
        Said said(*chooser);
        chooser->open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bus.openFile.isEmpty(); }, 10000)) << "the portal is asked";
        ASSERT_TRUE(chooser->isVisible());
        EXPECT_TRUE(chooser->testAttribute(Qt::WA_DontShowOnScreen))
            << "the program shows no window of its own";
        EXPECT_EQ(chooser->ownDialog(), nullptr);
        EXPECT_EQ(bus.openFile.at(1).toString(), QStringLiteral("Choose files"));
        const QVariantMap options = qdbus_cast<QVariantMap>(bus.openFile.at(2));
        EXPECT_TRUE(options.value(QStringLiteral("modal")).toBool());
        EXPECT_TRUE(options.value(QStringLiteral("multiple")).toBool());
        EXPECT_TRUE(options.contains(QStringLiteral("filters")));
        EXPECT_TRUE(options.contains(QStringLiteral("current_filter")));
        // The answer comes once the request is known, as the portal's reply comes before it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->throughPortal(); }, 10000));
        // A screen reader finds the portal's chooser alone: the window that blocks ours is none of the
        // application's, and shows nothing.
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        ASSERT_TRUE(app);
        for (int i = 0; i < app->childCount(); ++i)
            EXPECT_NE(app->child(i)->object(), chooser) << "the stand-in is among the application's windows";
        QAccessibleInterface* standIn = QAccessible::queryAccessibleInterface(chooser);
        ASSERT_TRUE(standIn);
        EXPECT_TRUE(standIn->state().invisible);
        bus.respond(c.response, c.uris);
        ASSERT_TRUE(QTest::qWaitFor([&] { return said.finished.has_value(); }, 10000)) << "the chooser ends";
        EXPECT_EQ(said.chosen, c.chosen);
        EXPECT_EQ(*said.finished, c.finished);
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_TRUE(bus.closed.isEmpty()) << "an answered request is not closed";
        delete chooser;
    }
}

// Taken away while the portal's chooser is up, the chooser closes the portal's; the portal going ends it with
// nothing chosen.
TEST(FileChooser, TakenAwayItClosesThePortalsAndThePortalGoingEndsIt) {
    ui::qt::testing::app();
    PortalBus bus;
    if (!bus.up())
        GTEST_SKIP() << "dbus-daemon could not be started";
    ASSERT_TRUE(bus.startPortal());
    QWidget window;
    window.show();
    {
        auto* chooser = new FileChooser(request(), &window, bus.client());
        chooser->open();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return chooser->throughPortal() && !bus.request_.isEmpty(); }, 10000));
        chooser->hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bus.closed == QStringList{bus.request_}; }, 10000))
            << "the portal's chooser is closed";
        delete chooser;
    }
    auto* chooser = new FileChooser(request(), &window, bus.client());
    Said said(*chooser);
    chooser->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->throughPortal(); }, 10000));
    bus.stopPortal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.finished.has_value(); }, 10000)) << "the chooser ends";
    EXPECT_EQ(*said.finished, QDialog::Rejected);
    EXPECT_FALSE(said.chosen);
    EXPECT_EQ(chooser->ownDialog(), nullptr);
    delete chooser;
}

// Another connection of the bus answering on the request's path, to all or to the program alone, is no
// answer: the portal's chooser stays up with its request open, and its own answer is the one taken.
TEST(FileChooser, AnAnswerFromAnotherConnectionIsIgnoredAndThePortalsIsTaken) {
    ui::qt::testing::app();
    PortalBus bus;
    if (!bus.up())
        GTEST_SKIP() << "dbus-daemon could not be started";
    ASSERT_TRUE(bus.startPortal());
    QWidget window;
    window.show();
    auto* chooser = new FileChooser(request(), &window, bus.client());
    Said said(*chooser);
    ASSERT_TRUE(upInThePortal(*chooser, bus));
    for (const bool toTheProgram : {false, true}) {
        SCOPED_TRACE(toTheProgram ? "to the program" : "to all");
        ASSERT_TRUE(bus.forge({QStringLiteral("file:///etc/passwd")}, toTheProgram));
        EXPECT_FALSE(said.finished);
        EXPECT_TRUE(chooser->throughPortal());
        EXPECT_TRUE(chooser->isVisible()) << "the window stays blocked under the portal's chooser";
    }
    // Nor one that the bus did not say is the portal's, should it reach the chooser.
    QVariantMap forged;
    forged.insert(QStringLiteral("uris"), QStringList{QStringLiteral("file:///etc/passwd")});
    ASSERT_TRUE(QMetaObject::invokeMethod(chooser, "portalResponse", Q_ARG(uint, 0),
                                          Q_ARG(QVariantMap, forged),
                                          Q_ARG(QDBusMessage, bus.answer(0, {}))));
    EXPECT_FALSE(said.finished);
    EXPECT_TRUE(bus.closed.isEmpty()) << "the request stays open";
    bus.respond(0, {QStringLiteral("file:///tmp/a.png")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.finished.has_value(); }, 10000));
    EXPECT_EQ(said.chosen, QByteArrayList{"/tmp/a.png"});
    EXPECT_EQ(*said.finished, QDialog::Accepted);
    delete chooser;
}

// The portal's name taken by another (a portal started with --replace), let go or leaving the bus with its
// owner: the chooser ends with nothing chosen and the window is the person's again; the request the old
// owner holds is closed where it is still there to hear it.
TEST(FileChooser, ThePortalsNameChangingHandsOrGoingEndsTheChooser) {
    ui::qt::testing::app();
    enum class Change { taken, letGo, left };
    for (const Change change : {Change::taken, Change::letGo, Change::left}) {
        SCOPED_TRACE(change == Change::taken ? "taken" : change == Change::letGo ? "let go" : "left");
        PortalBus bus;
        if (!bus.up())
            GTEST_SKIP() << "dbus-daemon could not be started";
        ASSERT_TRUE(bus.startPortal());
        QWidget window;
        window.show();
        auto* chooser = new FileChooser(request(), &window, bus.client());
        Said said(*chooser);
        ASSERT_TRUE(upInThePortal(*chooser, bus));
        switch (change) {
        case Change::taken:
            ASSERT_EQ(
                bus.other()
                    .interface()
                    ->registerService(PortalBus::kName, QDBusConnectionInterface::ReplaceExistingService)
                    .value(),
                QDBusConnectionInterface::ServiceRegistered);
            break;
        case Change::letGo:
            bus.stopPortal();
            break;
        case Change::left:
            bus.leave();
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return said.finished.has_value(); }, 10000)) << "the chooser ends";
        EXPECT_EQ(*said.finished, QDialog::Rejected);
        EXPECT_FALSE(said.chosen);
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is blocked no more";
        EXPECT_EQ(chooser->ownDialog(), nullptr);
        if (change != Change::left) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return bus.closed == QStringList{bus.request_}; }, 10000))
                << "the old owner's request is closed";
        }
        delete chooser;
    }
}

// A portal the bus says it can start that never answers, or none at all: Qt's own dialog shows once the
// bound has passed, or at once; nothing waits on the main thread meanwhile.
TEST(FileChooser, WhereNoPortalAnswersQtsOwnShows) {
    ui::qt::testing::app();
    PortalBus bus;
    if (!bus.up())
        GTEST_SKIP() << "dbus-daemon could not be started";
    QWidget window;
    window.show();
    auto* chooser = new FileChooser(request(), &window, bus.client(), 300);
    chooser->open();
    EXPECT_EQ(chooser->ownDialog(), nullptr) << "the portal is still being asked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->ownDialog() != nullptr; }, 10000));
    EXPECT_TRUE(chooser->ownDialog()->isVisible());
    delete chooser;
    // One that is there but never says it shows its chooser: Qt's own, and the portal's is closed should it
    // show after all.
    bus.answersOpenFile = false;
    ASSERT_TRUE(bus.startPortal());
    chooser = new FileChooser(request(), &window, bus.client(), 300);
    chooser->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->ownDialog() != nullptr; }, 10000));
    EXPECT_FALSE(bus.openFile.isEmpty()) << "the portal was asked";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus.closed == QStringList{bus.request_}; }, 10000))
        << "the portal's request is closed";
    delete chooser;
}

} // namespace
