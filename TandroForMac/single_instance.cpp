#include "TandroForMac/single_instance.hpp"

#include "TandroForMac/forwarded_message.hpp"

#include <QLocalServer>
#include <QLocalSocket>

#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandro {

namespace fs = std::filesystem;

namespace {

constexpr qint64 maxMessage = 64 * 1024;
constexpr int connectMs = 1000;
// How long a start waits for the lock's holder to listen.
constexpr int lockWaitMs = 3000;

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

namespace {

// Hands the items to the instance listening at `path`; false when none answers.
bool forward(const QString& path, const std::vector<std::string>& items) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectMs))
        return false;
    const std::string message = ForwardedMessage::write(items);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    socket.waitForBytesWritten(connectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectMs);
    return true;
}

} // namespace

SingleInstance::Role SingleInstance::claim(const fs::path& socketFolder, const std::string& name,
                                           const std::vector<std::string>& items) {
    const QString path = QString::fromStdString((socketFolder / (name + ".socket")).string());
    // The primary holds the lock for as long as it runs, so two starts at the same moment cannot both
    // listen. A start that finds it taken hands its items over once the holder listens.
    const fs::path lockFile = socketFolder / (name + ".lock");
    lock_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0)
        return Role::alone;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
    while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const bool handed = forward(path, items);
        if (handed || std::chrono::steady_clock::now() > giveUp) {
            ::close(std::exchange(lock_, -1));
            return handed ? Role::forwarded : Role::alone;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // With the lock held, a socket found here was left by a program that ended.
    QLocalServer::removeServer(path);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        server_.reset();
        ::close(std::exchange(lock_, -1));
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
    if (lock_ >= 0)
        ::close(lock_);
}

} // namespace tandro
