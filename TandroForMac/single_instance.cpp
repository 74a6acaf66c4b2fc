#include "TandroForMac/single_instance.hpp"

#include "TandroForMac/forwarded_message.hpp"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandro {

namespace fs = std::filesystem;

namespace {

constexpr qint64 maxMessage = 64 * 1024;
constexpr int connectMs = 1000;

bool isLink(const std::string& a) {
    return a.starts_with("tandro:") || a.starts_with("https://") || a.starts_with("http://");
}

// The peer of a local socket is this user.
bool sameUser(QLocalSocket& socket) {
    ucred cred{};
    socklen_t length = sizeof cred;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
           cred.uid == ::getuid();
}

} // namespace

std::optional<fs::path> SingleInstance::folder(const fs::path& dir) {
    if (dir.empty() || !dir.is_absolute())
        return std::nullopt;
    std::error_code ec;
    fs::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return std::nullopt;
    if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return std::nullopt;
    return dir;
}

std::vector<std::string> SingleInstance::forwardable(const std::vector<std::string>& arguments,
                                                     const fs::path& cwd) {
    std::vector<std::string> items;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a.starts_with("-")) {
            ++i; // a launch flag and its value
            continue;
        }
        if (isLink(a)) {
            items.push_back(a);
        } else if (!a.empty()) {
            std::error_code ec;
            const fs::path p = fs::path(a).is_absolute() ? fs::path(a) : cwd / a;
            if (fs::exists(p, ec))
                items.push_back("file://" + fs::weakly_canonical(p, ec).string());
        }
    }
    return items;
}

SingleInstance::Role SingleInstance::claim(const fs::path& socketFolder, const std::string& name,
                                           const std::vector<std::string>& items) {
    const QString path = QString::fromStdString((socketFolder / (name + ".socket")).string());
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(connectMs)) {
            const std::string message = ForwardedMessage::write(items);
            socket.write(message.data(), static_cast<qint64>(message.size()));
            socket.waitForBytesWritten(connectMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(connectMs);
            return Role::forwarded;
        }
    }
    // No one answers: a socket left by a program that ended is removed, then we listen.
    QLocalServer::removeServer(path);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        server_.reset();
        return Role::alone;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] { accept(); });
    return Role::primary;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!sameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<std::string>();
        auto handled = std::make_shared<bool>(false);
        auto finish = [this, socket, buffer, handled] {
            if (*handled)
                return;
            auto items = ForwardedMessage::read(*buffer);
            if (!items)
                return;
            *handled = true;
            socket->disconnectFromServer();
            if (onItems_)
                onItems_(*items);
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, finish] {
            const QByteArray got = socket->readAll();
            if (static_cast<qint64>(buffer->size()) + got.size() > maxMessage) {
                socket->abort();
                return;
            }
            buffer->append(got.constData(), static_cast<std::size_t>(got.size()));
            finish();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
}

} // namespace tandro
