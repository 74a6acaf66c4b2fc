#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// One running program per person: the first start takes a lock file and listens on a local socket in a
/// private folder of $XDG_RUNTIME_DIR (mode 0700, a socket only the user can reach, peers of another user
/// refused); a later start hands its links, files and the Ask option to it and ends once the running program
/// says it has the whole message. A plain Unix socket under the main loop's notifiers: no network module is
/// loaded for it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// How long a later start waits, in all, to hand its message over and hear that it was taken (the running
    /// program may be busy starting); and how long the running program keeps a connection that has not sent
    /// it a whole message.
    static constexpr std::chrono::milliseconds handOverLimit{10'000};

    /// `peerLimit`: how long a connection may take to send its whole message before it is dropped.
    explicit SingleInstance(std::chrono::milliseconds peerLimit = handOverLimit) : peerLimit_(peerLimit) {}

    /// The links, files and Ask options among the arguments, in their order, files made absolute against
    /// `cwd`. A link is one in the program's scheme ("tandro:", in any letter case) or a web page's; the
    /// arguments that are neither an existing file nor a link go to `ignored`.
    static std::vector<std::string> forwardable(const std::vector<std::string>& arguments,
                                                const std::filesystem::path& cwd,
                                                std::vector<std::string>* ignored = nullptr);
    /// What a later start with these arguments hands over: the `forwardable` items, or, where there are none,
    /// the ask to bring the main window forward (`LaunchOptions::showOption`). A start at login asks for
    /// nothing.
    static std::vector<std::string> handing(std::vector<std::string> items,
                                            const std::vector<std::string>& arguments);
    /// What a start says on its error output of the arguments `forwardable` did not take; empty for none.
    static std::string ignoredProblem(const std::vector<std::string>& ignored);

    enum class Role { primary, forwarded, unheard, alone };

    /// Connects to a running instance and sends it `items` (then the caller ends: `forwarded`, as many as
    /// fit in one message, `unsent` the others), or starts listening (`primary`); `unheard` when a running
    /// instance took the connection but never said it had the message (none of the items went); `alone` when
    /// no lock or socket can be made there (the program runs unguarded). `socketFolder` is a private one
    /// (`privateFolder`).
    Role claim(const std::filesystem::path& socketFolder, const std::string& name,
               const std::vector<std::string>& items);
    /// How many of the items given to `claim` did not reach the running instance.
    [[nodiscard]] std::size_t unsent() const { return unsent_; }
    /// What a later start says on its error output when not every item reached the running instance; empty
    /// when they all did.
    [[nodiscard]] std::string unsentProblem(Role role) const;

    /// Called on the main thread with the items of each message another start forwarded; a message with no
    /// items asks for nothing and calls nothing.
    void onItems(std::function<void(const std::vector<std::string>&)> f) { onItems_ = std::move(f); }

    ~SingleInstance() override;

private:
    void accept();
    void receive(int fd);
    void drop(int fd);

    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> accepting_;
    /// The connections of later starts, by descriptor, with what each has sent so far.
    struct Peer {
        std::string received;
        std::unique_ptr<QSocketNotifier> readable;
        std::unique_ptr<QTimer> deadline; // the connection goes when it has not sent its message by then
    };
    std::chrono::milliseconds peerLimit_;
    std::map<int, Peer> peers_;
    int lock_ = -1; // the lock file, held while this instance is the primary
    std::size_t unsent_ = 0;
    std::function<void(const std::vector<std::string>&)> onItems_;
};

} // namespace tandro
