#include "TandroDesktop/single_instance.hpp"

#include "TandroDesktop/forwarded_message.hpp"
#include "TandroDesktop/launch_options.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tandro {

namespace fs = std::filesystem;

namespace {

// How long a start waits for the lock's holder to listen.
constexpr int lockWaitMs = 3000;

// The program's own links in any letter case (a scheme is case-insensitive), and web pages.
bool isLink(std::string_view a) {
    const auto colon = a.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string scheme;
    for (const char c : a.substr(0, colon)) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && (scheme.empty() || !other))
            return false;
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const std::string_view rest = a.substr(colon + 1);
    return scheme == "tandro" || ((scheme == "https" || scheme == "http") && rest.starts_with("//"));
}

// The peer of a local socket is this user.
bool sameUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid();
}

// The socket's address; none when the path does not fit.
std::optional<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// Waits until `fd` is ready for `events`, at most `ms`.
bool ready(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    int n = 0;
    do
        n = ::poll(&p, 1, ms);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

// A descriptor closed when it goes.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::vector<std::string> SingleInstance::forwardable(const std::vector<std::string>& arguments,
                                                     const fs::path& cwd, std::vector<std::string>* ignored) {
    std::vector<std::string> items;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == LaunchOptions::askOption) {
            items.push_back(a);
            continue;
        }
        if (a == LaunchOptions::atLoginOption)
            continue; // a flag without a value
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
                items.push_back(ForwardedMessage::fileItem(fs::weakly_canonical(p, ec)));
            else if (ignored)
                ignored->push_back(a);
        }
    }
    return items;
}

std::vector<std::string> SingleInstance::handing(std::vector<std::string> items,
                                                 const std::vector<std::string>& arguments) {
    const bool atLogin =
        std::find(arguments.begin(), arguments.end(), LaunchOptions::atLoginOption) != arguments.end();
    if (items.empty() && !atLogin)
        items.emplace_back(LaunchOptions::showOption);
    return items;
}

namespace {

enum class Handed { noOne, heard, unheard };

// Hands the items to the instance listening at `path`: heard once it says it has the whole message, none
// when no one listens. One deadline covers the sending and the answer: a busy program may take its time to
// read a long list, and every wait here counts against the same bound.
Handed forward(const std::string& path, const std::vector<std::string>& items) {
    const auto address = addressOf(path);
    if (!address)
        return Handed::noOne;
    const Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    // A listener whose queue is full refuses too (EAGAIN): the caller tries again.
    if (socket.fd < 0 ||
        ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return Handed::noOne;
    const auto giveUp = std::chrono::steady_clock::now() + SingleInstance::handOverLimit;
    const auto left = [&giveUp] {
        return static_cast<int>(std::max<std::int64_t>(
            0,
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now())
                .count()));
    };
    const std::string message = ForwardedMessage::write(items);
    std::size_t sent = 0;
    while (sent < message.size() && ready(socket.fd, POLLOUT, left())) {
        const auto n = ::send(socket.fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
    if (sent < message.size())
        return Handed::unheard;
    ::shutdown(socket.fd, SHUT_WR);
    // Until the running program says it has it all, or hangs up without a word.
    std::string answer;
    while (answer.size() < ForwardedMessage::heard.size()) {
        if (!ready(socket.fd, POLLIN, left()))
            break;
        char chunk[16];
        const auto n = ::recv(socket.fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        answer.append(chunk, static_cast<std::size_t>(n));
    }
    return answer.starts_with(ForwardedMessage::heard) ? Handed::heard : Handed::unheard;
}

} // namespace

SingleInstance::Role SingleInstance::claim(const fs::path& socketFolder, const std::string& name,
                                           const std::vector<std::string>& items) {
    const std::string path = (socketFolder / (name + ".socket")).string();
    // The primary holds the lock for as long as it runs, so two starts at the same moment cannot both
    // listen. A start that finds it taken hands its items over once the holder listens.
    const fs::path lockFile = socketFolder / (name + ".lock");
    lock_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0)
        return Role::alone;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
    // What does not fit in one message stays with this start, the Ask option always goes.
    const std::vector<std::string> sending = ForwardedMessage::fitting(items);
    while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const Handed handed = forward(path, sending);
        if (handed != Handed::noOne || std::chrono::steady_clock::now() > giveUp) {
            ::close(std::exchange(lock_, -1));
            if (handed == Handed::heard) {
                unsent_ = items.size() - sending.size();
                return Role::forwarded;
            }
            unsent_ = items.size();
            return handed == Handed::unheard ? Role::unheard : Role::alone;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // With the lock held, a socket found here was left by a program that ended.
    const auto address = addressOf(path);
    ::unlink(path.c_str());
    listener_ = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    // Only the user can reach the socket, as the folder it lies in.
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(listener_, 16) != 0) {
        if (listener_ >= 0)
            ::close(std::exchange(listener_, -1));
        ::close(std::exchange(lock_, -1));
        return Role::alone;
    }
    accepting_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(accepting_.get(), &QSocketNotifier::activated, this, [this] { accept(); });
    return Role::primary;
}

std::string SingleInstance::ignoredProblem(const std::vector<std::string>& ignored) {
    std::string out;
    for (const auto& a : ignored)
        out += "\"" + a + "\" is neither a file nor a link: not opened.\n";
    return out;
}

std::string SingleInstance::unsentProblem(Role role) const {
    if (role == Role::unheard)
        return "The running program did not take the " + std::to_string(unsent_) +
               " links and files handed to it: none was opened.\n";
    if (role == Role::forwarded && unsent_ > 0)
        return std::to_string(unsent_) +
               " of the links and files were not handed to the running program: too many at once.\n";
    return {};
}

void SingleInstance::accept() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        Peer& peer = peers_[fd];
        peer.readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(peer.readable.get(), &QSocketNotifier::activated, this, [this, fd] { receive(fd); });
        // A peer that connects and never sends (or stops halfway) is not kept for ever.
        peer.deadline = std::make_unique<QTimer>();
        peer.deadline->setSingleShot(true);
        connect(peer.deadline.get(), &QTimer::timeout, this, [this, fd] { drop(fd); });
        peer.deadline->start(peerLimit_);
    }
}

void SingleInstance::receive(int fd) {
    const auto found = peers_.find(fd);
    if (found == peers_.end())
        return;
    std::string& received = found->second.received;
    char chunk[4096];
    for (;;) {
        const auto n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more to come
        if (n <= 0 || received.size() + static_cast<std::size_t>(n) > ForwardedMessage::mostBytes) {
            drop(fd); // ended before a whole message, or sends too much: not heard
            return;
        }
        received.append(chunk, static_cast<std::size_t>(n));
        // The message ends at its first newline: only a chunk with one can end it.
        if (std::memchr(chunk, '\n', static_cast<std::size_t>(n)) == nullptr)
            continue;
        if (auto items = ForwardedMessage::read(received)) {
            // A few bytes into an empty socket buffer: never waits. A later start that gave up (it has said
            // nothing was opened) has hung up, and its items are not opened either.
            const bool told =
                ::send(fd, ForwardedMessage::heard.data(), ForwardedMessage::heard.size(),
                       MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(ForwardedMessage::heard.size());
            drop(fd);
            // An empty message (any program of the user may send one) asks for nothing.
            if (told && onItems_ && !items->empty())
                onItems_(*items);
            return;
        }
    }
}

void SingleInstance::drop(int fd) {
    const auto found = peers_.find(fd);
    if (found == peers_.end())
        return;
    // Its notifier or timer may be the one whose signal is being handled: they go once that returns.
    QSocketNotifier* notifier = found->second.readable.release();
    notifier->setEnabled(false);
    notifier->deleteLater();
    QTimer* deadline = found->second.deadline.release();
    deadline->stop();
    deadline->deleteLater();
    peers_.erase(found);
    ::close(fd);
}

SingleInstance::~SingleInstance() {
    for (auto& [fd, peer] : peers_) {
        peer.readable.reset();
        peer.deadline.reset();
        ::close(fd);
    }
    accepting_.reset();
    if (listener_ >= 0)
        ::close(listener_);
    if (lock_ >= 0)
        ::close(lock_);
}

} // namespace tandro
