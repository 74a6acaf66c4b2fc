// The chooser of files to open: the desktop's file chooser portal where the session bus answers for one (a
// portal of the test's own on a bus of its own), Qt's own dialog where none answers within its bound.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

#include "tests/ui/qt/portal_bus.hpp"
#include "tests/ui/qt/qt_app.hpp"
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

TEST(FileChooser, OnlyLocalFilesOfThePortalsAnswerAreRead) {
    const QStringList uris{QStringLiteral("file:///home/maya/notes%20on%20bikes.txt"),
                           QStringLiteral("file:///run/user/1000/doc/7f3a/price%E2%80%93list.pdf"),
                           QStringLiteral("https://example.com/a.png"), QStringLiteral("not a uri"),
                           QStringLiteral("file://")};
    EXPECT_EQ(chosenFiles(uris),
              (QStringList{QStringLiteral("/home/maya/notes on bikes.txt"),
                           QStringLiteral("/run/user/1000/doc/7f3a/price\u2013list.pdf")}));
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
    QStringList chosen;
    std::optional<int> finished;
    QObject::connect(chooser, &FileChooser::filesSelected, [&](const QStringList& f) { chosen = f; });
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
    EXPECT_EQ(chosen, QStringList{QStringLiteral("/tmp/a.png")});
    EXPECT_EQ(finished, QDialog::Accepted);
    delete chooser;
}

// A bus of the test's own on which the test is the desktop's portal (or, not started, one the bus says it can
// start that never comes).
class PortalBus : public ui::qt::testing::PrivatePortalBus {
public:
    PortalBus() : PrivatePortalBus(QStringLiteral("chooser")) {}

    bool startPortal() {
        return PrivatePortalBus::startPortal(QLatin1String(kPath), &object_, QDBusConnection::SubPath);
    }
    void stopPortal() { portal_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")); }
    // The portal's answer to the request it was asked last.
    void respond(uint response, const QStringList& uris) {
        QDBusMessage signal = QDBusMessage::createSignal(
            request_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        results.insert(QStringLiteral("uris"), uris);
        signal << response << results;
        portal_.send(signal);
    }

    QList<QVariant> openFile; // the arguments of the last OpenFile
    QString request_;         // the request it made of it
    QStringList closed;       // the requests closed
    bool answersOpenFile = true;

private:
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
    std::optional<QStringList> chosen;
    std::optional<int> finished;
    explicit Said(FileChooser& chooser) {
        QObject::connect(&chooser, &FileChooser::filesSelected, [this](const QStringList& f) { chosen = f; });
        QObject::connect(&chooser, &QDialog::finished, [this](int r) { finished = r; });
    }
};

// The portal's chooser is asked with the title, the filters and the choice of several; what it answers is
// the chooser's: the local files chosen, or nothing for Cancel or another end.
TEST(FileChooser, ThePortalsChooserIsAskedAndItsAnswerIsTheChoosers) {
    ui::qt::testing::app();
    PortalBus bus;
    if (!bus.up())
        GTEST_SKIP() << "dbus-daemon could not be started";
    ASSERT_TRUE(bus.startPortal());
    struct Case {
        const char* what;
        uint response;
        QStringList uris;
        std::optional<QStringList> chosen;
        int finished;
    };
    const Case cases[] = {
        {"a file chosen", 0, {"file:///tmp/a%20b.png"}, QStringList{"/tmp/a b.png"}, QDialog::Accepted},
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
