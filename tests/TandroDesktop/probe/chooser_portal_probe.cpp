// A desktop's file chooser portal as the tests need one: it owns org.freedesktop.portal.Desktop on the
// session bus and shows its chooser in its own process, over the window it is asked for (WM_TRANSIENT_FOR,
// modal), mapped without taking the keyboard, as the GTK back end's maps. Escape hides the chooser, and the
// answer (nothing chosen) comes `--answer-after` ms later, as a busy portal's does; with `--map-on-signal`
// the chooser maps only at SIGUSR1, as a portal that shows it late does. `--replace` takes the name from the
// one that has it; a chooser that lost its name stays up, as the back end's does. What happens goes to the
// `--log` file, a line each: "asked", "mapped", "focused", "hidden", "answered", "closed", "replaced".
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <memory>

namespace {

int answerAfterMs = 0;
bool mapOnSignal = false;
volatile std::sig_atomic_t mapNow = 0;
QString logPath;

void note(const char* what) {
    QFile log(logPath);
    if (log.open(QIODevice::Append))
        log.write(QByteArray(what) + '\n');
}

class Chooser final : public QWidget {
public:
    Chooser(QString path, const QString& parent, const QString& title) : path_(std::move(path)) {
        // A dialog: Qt names its transient parent to the window manager only for one.
        setWindowFlags(Qt::Dialog);
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit);
        resize(480, 320);
        winId();
        if (parent.startsWith(QLatin1String("x11:"))) {
            bool ok = false;
            const WId id = parent.mid(4).toULongLong(&ok, 16);
            if (ok)
                windowHandle()->setTransientParent(QWindow::fromWinId(id));
        }
        windowHandle()->setModality(Qt::WindowModal);
        // As the GTK back end's: no user time of a person's, so the window manager does not give it the
        // keyboard by itself.
        setAttribute(Qt::WA_ShowWithoutActivating);
        windowHandle()->setProperty("_q_showWithoutActivating", true);
        if (!mapOnSignal) {
            showNow();
            return;
        }
        auto* wait = new QTimer(this);
        QObject::connect(wait, &QTimer::timeout, this, [this, wait] {
            if (mapNow) {
                wait->stop();
                showNow();
            }
        });
        wait->start(10);
    }

    void showNow() {
        if (ended_)
            return;
        show();
        note("mapped");
    }

    void close() {
        if (ended_)
            return;
        ended_ = true;
        hide();
        note("closed");
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            note("focused");
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Escape || ended_)
            return QWidget::keyPressEvent(e);
        ended_ = true;
        hide();
        note("hidden");
        QTimer::singleShot(answerAfterMs, this, [this] {
            QDBusMessage answer = QDBusMessage::createSignal(
                path_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            answer << 1U << QVariantMap();
            QDBusConnection::sessionBus().send(answer);
            note("answered");
        });
    }

private:
    QString path_;
    bool ended_ = false;
};

class Request final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit Request(Chooser* chooser) : chooser_(chooser) {}
public Q_SLOTS:
    void Close() {
        if (chooser_)
            chooser_->close();
    }

private:
    QPointer<Chooser> chooser_;
};

class FileChooser final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    [[nodiscard]] uint version() const { return 3; }
public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString& parent, const QString& title, const QVariantMap& options,
                             const QDBusMessage& message) {
        note("asked");
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        auto* chooser = new Chooser(path, parent, title);
        auto* request = new Request(chooser);
        request->setParent(chooser);
        QDBusConnection::sessionBus().registerObject(path, request, QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool replace = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--replace"))
            replace = true;
        else if (i + 1 < args.size() && args[i] == QLatin1String("--answer-after"))
            answerAfterMs = args[++i].toInt();
        else if (args[i] == QLatin1String("--map-on-signal"))
            mapOnSignal = true;
        else if (i + 1 < args.size() && args[i] == QLatin1String("--log"))
            logPath = args[++i];
    }
    std::signal(SIGUSR1, [](int) { mapNow = 1; });
    QDBusConnection bus = QDBusConnection::sessionBus();
    FileChooser chooser;
    bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &chooser,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    QObject::connect(bus.interface(), &QDBusConnectionInterface::serviceUnregistered, &app,
                     [](const QString& name) {
                         if (name == QLatin1String("org.freedesktop.portal.Desktop"))
                             note("replaced");
                     });
    const auto owned =
        bus.interface()->registerService(QStringLiteral("org.freedesktop.portal.Desktop"),
                                         replace ? QDBusConnectionInterface::ReplaceExistingService
                                                 : QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::AllowReplacement);
    if (!owned.isValid() || owned.value() != QDBusConnectionInterface::ServiceRegistered)
        return 1;
    return app.exec();
}

#include "chooser_portal_probe.moc"
