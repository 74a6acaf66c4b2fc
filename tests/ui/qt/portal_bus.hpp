#pragma once

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace tandro::ui::qt::testing {

/// A session bus of the test's own on which the test can be the desktop's portal. Its name is activatable
/// by a program that never takes it, as on a desktop that starts the portal on demand, so a portal the
/// test has not started is one the bus says it can start and that never comes.
class PrivatePortalBus {
public:
    /// `names` prefixes the bus's two connections of the test ("<names>-portal", "<names>-client").
    explicit PrivatePortalBus(QString names) : names_(std::move(names)) {
        if (!dir_.isValid())
            return;
        const QString services = dir_.filePath(QStringLiteral("services"));
        QDir().mkpath(services);
        QFile service(services + QStringLiteral("/org.freedesktop.portal.Desktop.service"));
        if (!service.open(QIODevice::WriteOnly))
            return;
        service.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/sleep 20\n");
        service.close();
        QFile config(dir_.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(("<busconfig><type>session</type><listen>unix:tmpdir=" + dir_.path().toStdString() +
                      "</listen><auth>EXTERNAL</auth><servicedir>" + services.toStdString() +
                      "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
                      "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                      "</busconfig>")
                         .c_str());
        config.close();
        daemon_ = std::make_unique<tandro::test::ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address=1",
                                     "--config-file=" + config.fileName().toStdString()},
            tandro::test::ChildProcess::Options{.env = {}, .readOutput = true});
        if (daemon_->started())
            address_ = QString::fromStdString(daemon_->readLine());
    }
    PrivatePortalBus(const PrivatePortalBus&) = delete;
    PrivatePortalBus& operator=(const PrivatePortalBus&) = delete;
    ~PrivatePortalBus() {
        portal_ = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(names_ + QStringLiteral("-portal"));
        QDBusConnection::disconnectFromBus(names_ + QStringLiteral("-client"));
    }

    [[nodiscard]] bool up() const { return !address_.isEmpty(); }
    [[nodiscard]] const QString& address() const { return address_; }
    /// The program's side of the bus.
    [[nodiscard]] QDBusConnection client() const {
        return QDBusConnection::connectToBus(address_, names_ + QStringLiteral("-client"));
    }

protected:
    /// The portal's side: connects it and registers `object` at `path` as the desktop's portal.
    bool startPortal(const QString& path, QDBusVirtualObject* object,
                     QDBusConnection::VirtualObjectRegisterOption option = QDBusConnection::SingleNode) {
        portal_ = QDBusConnection::connectToBus(address_, names_ + QStringLiteral("-portal"));
        return portal_.registerVirtualObject(path, object, option) &&
               portal_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    QDBusConnection portal_{QString()};

private:
    QString names_;
    QTemporaryDir dir_;
    std::unique_ptr<tandro::test::ChildProcess> daemon_;
    QString address_;
};

} // namespace tandro::ui::qt::testing
