#include "ui/qt/windows/file_chooser.hpp"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHideEvent>
#include <QUrl>
#include <QWindow>

#include "platform/portal/desktop_portal.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/window_fit.hpp"
#include "ui/qt/focus/dialog_return.hpp"

#include <unistd.h>

#include <array>

namespace tandro::ui::qt {

namespace {

using platform::portal::kFileChooser;
using platform::portal::kName;
using platform::portal::kPath;
using platform::portal::kRequest;

// A filter's rule on the bus: 0 and a glob pattern (1 would be a content type).
struct Rule {
    uint kind = 0;
    QString pattern;
};
struct Filter {
    QString name;
    QList<Rule> rules;
};
using Filters = QList<Filter>;

} // namespace

} // namespace tandro::ui::qt

Q_DECLARE_METATYPE(tandro::ui::qt::Rule)
Q_DECLARE_METATYPE(tandro::ui::qt::Filter)
Q_DECLARE_METATYPE(tandro::ui::qt::Filters)

namespace tandro::ui::qt {

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const Rule& rule) {
    out.beginStructure();
    out << rule.kind << rule.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Rule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const Filter& filter) {
    out.beginStructure();
    out << filter.name << filter.rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Filter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.rules;
    in.endStructure();
    return in;
}

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<Rule>();
        qDBusRegisterMetaType<QList<Rule>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<Filters>();
        return true;
    }();
    (void)registered;
}

Filter onTheBus(const PortalFilter& f) {
    Filter out{f.name, {}};
    for (const auto& p : f.patterns)
        out.rules.push_back(Rule{0, p});
    // A filter with no pattern of its own lets every file through, as Qt's does.
    if (out.rules.isEmpty())
        out.rules.push_back(Rule{0, QStringLiteral("*")});
    return out;
}

// A request's path as the portal makes it from the caller's unique name and the token it gave.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    return QString::fromStdString(
        platform::portal::requestPath(bus.baseService().toStdString(), token.toStdString()));
}

// Whether a file URI's host names this computer: none, "localhost", or its own name.
bool thisComputer(const QString& host) {
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0')
        return false;
    return host.compare(QString::fromLocal8Bit(name.data()), Qt::CaseInsensitive) == 0;
}

// A local file's path from its "file:" URI, in the bytes the file system has (Qt's reading of a path is
// UTF-8's, which turns a name that is not into another); empty for any other URI.
QByteArray localFile(const QString& uri) {
    const QUrl url(uri);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || url.hasQuery() || url.hasFragment())
        return {};
    // No host, or this computer's by name ("localhost" or its own, as gethostname gives it; hosts are read
    // without case); another's is no file here.
    if (!url.userInfo().isEmpty() || url.port() != -1 || !thisComputer(url.host())) {
        qWarning("A file the chooser named on another computer is left out: %s", qPrintable(url.host()));
        return {};
    }
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    // An escaped "/" or NUL is no character of a name.
    if (encoded.toUpper().contains("%2F") || encoded.contains("%00"))
        return {};
    QByteArray path = QByteArray::fromPercentEncoding(encoded);
    return path.startsWith('/') ? path : QByteArray();
}

} // namespace

PortalFilter portalFilter(const QString& nameFilter) {
    const auto open = nameFilter.indexOf('(');
    const auto close = nameFilter.lastIndexOf(')');
    if (open < 0 || close < open)
        return {nameFilter.trimmed(), {}};
    PortalFilter out{nameFilter.left(open).trimmed(), {}};
    for (const auto& p : nameFilter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts))
        out.patterns << p;
    if (out.name.isEmpty())
        out.name = nameFilter.trimmed();
    return out;
}

QString portalParent(QWindow* window) {
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return QStringLiteral("x11:%1").arg(window->winId(), 0, 16);
}

QByteArrayList chosenFiles(const QVariant& uris) {
    QByteArrayList out;
    for (const auto& uri : uris.toStringList())
        if (QByteArray path = localFile(uri); !path.isEmpty())
            out << path;
    return out;
}

FileChooser::FileChooser(ChooserRequest request, QWidget* parent, QDBusConnection bus, int portalBoundMs)
    : QDialog(parent), request_(std::move(request)), bus_(std::move(bus)), boundMs_(portalBoundMs) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(request_.title);
    // Never drawn: the portal's chooser or Qt's own is what shows.
    setAttribute(Qt::WA_DontShowOnScreen);
    registerTypes();
}

FileChooser::~FileChooser() {
    end();
}

void FileChooser::open() {
    if (state_ != State::idle)
        return;
    QDialog::open();
    askPortal();
}

void FileChooser::askPortal() {
    if (!bus_.isConnected()) {
        openOwn();
        return;
    }
    state_ = State::asking;
    // Whether the portal is there with its file chooser, which the bus answers at once where neither runs
    // nor can be started; one that does not answer within the bound is taken as none.
    QDBusMessage version = QDBusMessage::createMethodCall(QLatin1String(kName), QLatin1String(kPath),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    version << QLatin1String(kFileChooser) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(version, boundMs_), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (state_ != State::asking)
            return;
        if (w->isError())
            openOwn();
        else
            findOwner();
    });
}

void FileChooser::findOwner() {
    // The name's owner changing (a portal started with --replace) or going from here on ends the chooser
    // with nothing chosen: the one asked answers no more, and no other answers what it was not asked.
    auto* owner =
        new QDBusServiceWatcher(QLatin1String(kName), bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    QObject::connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString&, const QString& now) {
                         if (state_ == State::portal && now != owner_)
                             done(QDialog::Rejected);
                     });
    // Who owns it now, which the bus answers itself.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << QLatin1String(kName);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask, boundMs_), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (state_ != State::asking)
            return;
        const QDBusMessage reply = w->reply();
        owner_ = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                     ? reply.arguments().front().toString()
                     : QString();
        if (owner_.startsWith(':'))
            openInPortal();
        else
            openOwn();
    });
}

void FileChooser::openInPortal() {
    static int tokens = 0;
    const QString token = QStringLiteral("tandro%1").arg(++tokens);
    // Its answer is listened for before it is asked, so that a quick one is not missed; from the portal's
    // unique name alone, as any connection of the bus may send on the request's path (Qt asks the bus who
    // that is once more as it listens, which the bus answers itself).
    const QString path = requestPath(bus_, token);
    if (path.isEmpty()) {
        openOwn();
        return;
    }
    follow(path);
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    options.insert(QStringLiteral("multiple"), request_.multiple);
    Filters filters;
    for (const auto& f : request_.filters)
        filters << onTheBus(portalFilter(f));
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.front()));
    }
    if (!request_.folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), QFile::encodeName(request_.folder).append('\0'));
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    // Asked of that name, not of the portal's: a new owner of that would have no word of it.
    QDBusMessage call = QDBusMessage::createMethodCall(
        owner_, QLatin1String(kPath), QLatin1String(kFileChooser), QStringLiteral("OpenFile"));
    call << portalParent(over ? over->windowHandle() : nullptr) << request_.title << options;
    state_ = State::portal;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, boundMs_), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (state_ != State::portal)
            return;
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // It would not show one, or not within the bound: Qt's own shows instead, and one the portal
            // would show after all goes at once.
            closeRequest();
            openOwn();
            return;
        }
        // An older portal names the request its own way.
        const QString path = reply.arguments().front().value<QDBusObjectPath>().path();
        if (!path.isEmpty() && path != requestPath_)
            follow(path);
    });
    // The person answers the portal's chooser in its own window; the keyboard comes back here after.
    if (over)
        followDesktopDialog(*this, *over);
}

void FileChooser::unfollow() {
    if (!requestPath_.isEmpty())
        bus_.disconnect(owner_, requestPath_, QLatin1String(kRequest), QStringLiteral("Response"), this,
                        SLOT(portalResponse(uint, QVariantMap, QDBusMessage)));
    requestPath_.clear();
}

void FileChooser::follow(const QString& path) {
    unfollow();
    requestPath_ = path;
    bus_.connect(owner_, requestPath_, QLatin1String(kRequest), QStringLiteral("Response"), this,
                 SLOT(portalResponse(uint, QVariantMap, QDBusMessage)));
}

void FileChooser::portalResponse(uint response, const QVariantMap& results, const QDBusMessage& message) {
    if (state_ != State::portal || message.path() != requestPath_)
        return;
    // Another's answer is no answer: the portal's chooser stays, and its own answer is still awaited.
    if (!platform::portal::fromPortal(message.service().toStdString(), owner_.toStdString())) {
        qWarning("An answer to the file chooser from %s, not the portal (%s), is ignored",
                 qPrintable(message.service()), qPrintable(owner_));
        return;
    }
    unfollow();
    // 0 is a choice; 1 Cancel (or Escape); anything else the chooser ended another way.
    const QByteArrayList files =
        response == 0 ? chosenFiles(results.value(QStringLiteral("uris"))) : QByteArrayList();
    if (!files.isEmpty()) {
        state_ = State::ended;
        Q_EMIT filesSelected(files);
        done(QDialog::Accepted);
        return;
    }
    done(QDialog::Rejected);
}

void FileChooser::openOwn() {
    state_ = State::own;
    auto* d = new QFileDialog(parentWidget());
    own_ = d;
    // Qt's own, drawn by the program: a platform theme's native dialog would be GTK's, in the program.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setWindowModality(Qt::WindowModal);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(request_.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    d->setWindowTitle(request_.title);
    d->setNameFilters(request_.filters);
    if (!request_.folder.isEmpty())
        d->setDirectory(request_.folder);
    QObject::connect(d, &QFileDialog::filesSelected, this, [this](const QStringList& files) {
        if (state_ != State::own)
            return;
        state_ = State::ended;
        QByteArrayList paths;
        for (const auto& f : files)
            paths << QFile::encodeName(f);
        Q_EMIT filesSelected(paths);
    });
    QObject::connect(d, &QDialog::finished, this, [this](int result) {
        if (state_ == State::own || state_ == State::ended)
            done(result);
    });
    openOnScreen(*d, {}, {});
    d->open();
}

void FileChooser::closeRequest() {
    if (state_ != State::portal || requestPath_.isEmpty() || !bus_.isConnected())
        return;
    // Taken away (its window closes, the program quits, the portal's name changes hands): the portal's
    // chooser goes with it.
    bus_.send(QDBusMessage::createMethodCall(owner_, requestPath_, QLatin1String(kRequest),
                                             QStringLiteral("Close")));
    unfollow();
}

void FileChooser::end() {
    closeRequest();
    state_ = State::ended;
    // Qt's own goes with it (a box it shows over itself first), once out of the loops it may be under.
    if (QFileDialog* d = own_) {
        own_ = nullptr;
        retireWindow(*d);
    }
}

void FileChooser::done(int result) {
    end();
    QDialog::done(result);
}

void FileChooser::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Taken away without an answer (its presentation went).
    if (state_ != State::idle && state_ != State::ended)
        end();
}

} // namespace tandro::ui::qt
