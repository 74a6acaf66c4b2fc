#include "TandroDesktop/forwarded_message.hpp"
#include "TandroDesktop/launch_options.hpp"
#include "TandroDesktop/single_instance.hpp"
#include "base/paths/app_paths.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using tandro::LaunchOptions;
using tandro::privateFolder;
using tandro::SingleInstance;
namespace ForwardedMessage = tandro::ForwardedMessage;
namespace fs = std::filesystem;

// A started probe and the lines it prints.
struct Probe {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    std::string got;
    std::string errors;

    int in = -1; // the probe's input, when it waits for "go"

    explicit Probe(std::vector<std::string> args) {
        int fds[2], errs[2], input[2] = {-1, -1};
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::pipe(errs), 0);
        const bool waits = std::find(args.begin(), args.end(), "-go") != args.end();
        if (waits) {
            EXPECT_EQ(::pipe(input), 0);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, errs[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, errs[0]);
        if (waits) {
            posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
            posix_spawn_file_actions_addclose(&actions, input[1]);
        }
        args.insert(args.begin(), TANDRO_PROBE);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid, TANDRO_PROBE, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::close(errs[1]);
        out = fds[0];
        err = errs[0];
        if (waits) {
            ::close(input[0]);
            in = input[1];
        }
    }
    void go() { EXPECT_EQ(::write(in, "g", 1), 1); }
    // Waits (at most 10 s) until the output holds `text` (`times` times).
    bool saw(const std::string& text, int times = 1) { return read(out, got, text, times); }
    // The same for the error output.
    bool said(const std::string& text) { return read(err, errors, text); }
    static bool read(int fd, std::string& into, const std::string& text, int times = 1) {
        const auto count = [&] {
            int n = 0;
            for (auto at = into.find(text); at != std::string::npos; at = into.find(text, at + text.size()))
                ++n;
            return n;
        };
        pollfd p{fd, POLLIN, 0};
        char buffer[4096];
        while (count() < times && ::poll(&p, 1, 10'000) > 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            into.append(buffer, static_cast<size_t>(n));
        }
        return count() >= times;
    }
    int wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Probe() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            wait();
        }
        ::close(out);
        ::close(err);
        if (in >= 0)
            ::close(in);
    }
};

// Whether the process is in a wait for its descriptors (poll) now, as the kernel says of it.
bool inPoll(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    if (!(in >> call))
        return false;
#ifdef SYS_poll
    if (call == SYS_poll)
        return true;
#endif
    return call == SYS_ppoll;
}

// Waits (20 s at most) until the process has been in a wait for its descriptors for `held` on end.
bool waitsToSend(pid_t pid, std::chrono::milliseconds held) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    bool waiting = false;
    Clock::time_point since = Clock::now();
    while (Clock::now() < giveUp) {
        if (!inPoll(pid)) {
            waiting = false;
        } else if (!waiting) {
            waiting = true;
            since = Clock::now();
        } else if (Clock::now() - since >= held) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

fs::path runtimeFolder() {
    const fs::path dir =
        fs::temp_directory_path() / ("tandro-single-" + std::to_string(::getpid())) / "tandro";
    fs::remove_all(dir.parent_path());
    return dir;
}

TEST(SingleInstance, ForwardsLinksAndExistingFiles) {
    const fs::path dir = runtimeFolder().parent_path();
    fs::create_directories(dir);
    ::close(::open((dir / "note.txt").c_str(), O_CREAT | O_WRONLY, 0600));
    std::vector<std::string> ignored;
    EXPECT_EQ(SingleInstance::forwardable({"tandro", "-TandroLaunch", "demo", "tandro://home", "note.txt",
                                           "missing.txt", "https://tandro.example/approve/1"},
                                          dir, &ignored),
              (std::vector<std::string>{"tandro://home", "file://" + (dir / "note.txt").string(),
                                        "https://tandro.example/approve/1"}));
    EXPECT_EQ(ignored, std::vector<std::string>{"missing.txt"});
    // A scheme is read in any letter case; what is no scheme, or another one, is a file name.
    const std::pair<std::string, bool> links[] = {
        {"Tandro://me", true},           {"TANDRO:me", true},      {"HTTPS://tandro.example/x", true},
        {"Http://tandro.example", true}, {"tandro-x://me", false}, {"https:tandro.example", false},
        {"mailto:a@b.example", false},   {"1tandro://me", false},  {":tandro", false},
    };
    for (const auto& [argument, link] : links) {
        ignored.clear();
        EXPECT_EQ(SingleInstance::forwardable({"tandro", argument}, dir, &ignored),
                  link ? std::vector<std::string>{argument} : std::vector<std::string>{})
            << argument;
        EXPECT_EQ(ignored.empty(), link) << argument;
    }
    EXPECT_EQ(SingleInstance::ignoredProblem({"missing.txt"}),
              "\"missing.txt\" is neither a file nor a link: not opened.\n");
    EXPECT_EQ(SingleInstance::ignoredProblem({}), "");
    // The Ask option takes no value: what follows it is forwarded too.
    EXPECT_EQ(SingleInstance::forwardable({"tandro", "--ask", "note.txt"}, dir),
              (std::vector<std::string>{"--ask", "file://" + (dir / "note.txt").string()}));
    // Nor does the start at login's, which is the program's own and no item.
    EXPECT_EQ(SingleInstance::forwardable({"tandro", "--at-login", "note.txt"}, dir),
              (std::vector<std::string>{"file://" + (dir / "note.txt").string()}));
    EXPECT_TRUE(LaunchOptions::parse({"tandro", "--at-login"}).atLogin);
    EXPECT_FALSE(LaunchOptions::parse({"tandro", "--ask"}).atLogin);
}

// The command named for a desktop shortcut starts this very program: by name where the search path finds
// it first, else by its full path, quoted where the desktop would split it.
TEST(SingleInstance, TheAskCommandStartsThisProgram) {
    const fs::path dir = runtimeFolder().parent_path();
    for (const char* folder : {"bin", "other", "my apps"}) {
        fs::create_directories(dir / folder);
        ::close(::open((dir / folder / "tandro").c_str(), O_CREAT | O_WRONLY, 0700));
    }
    const fs::path program = dir / "bin" / "tandro";
    const std::string full = program.string() + " --ask";
    struct Case {
        fs::path program;
        std::string path;
        std::string command;
    };
    const Case cases[] = {
        {program, "/no/such/folder:" + (dir / "bin").string(), "tandro --ask"},
        {program, (dir / "other").string() + ":" + (dir / "bin").string(), full},
        {program, "", full},
        {program, "bin", full},
        {dir / "my apps" / "tandro", (dir / "bin").string(),
         "'" + (dir / "my apps" / "tandro").string() + "' --ask"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaunchOptions::askCommand(c.program, c.path), c.command) << c.path;
}

TEST(SingleInstance, TheForwardedMessageIsOneLineOfTexts) {
    const std::vector<std::string> items{"tandro://home", "file:///tmp/a \"b\"\n.txt", ""};
    EXPECT_EQ(ForwardedMessage::read(ForwardedMessage::write(items)), items);
    using Items = std::optional<std::vector<std::string>>;
    const std::vector<std::pair<std::string, Items>> cases{
        {R"(["a",1,null,["b"],"c"])"
         "\n",
         Items({"a", "c"})},
        {"[\"a\"]\n[\"ignored\"]\n", Items({"a"})},
        {"{\"a\":\"b\"}\n", Items(std::vector<std::string>{})},
        {"[\"a\"\n", Items(std::vector<std::string>{})},
        {"[\"a\"]", std::nullopt},
    };
    for (const auto& [message, want] : cases)
        EXPECT_EQ(ForwardedMessage::read(message), want) << message;
}

// Two real processes: the second start hands its links to the first and ends.
TEST(SingleInstance, ASecondStartForwardsToTheFirst) {
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    Probe first({folder->string()});
    ASSERT_TRUE(first.saw("primary\n")) << first.got;
    struct stat st {};
    ASSERT_EQ(::stat((*folder / "probe.socket").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);

    Probe second({folder->string(), "tandro://home/b1", "tandro://me"});
    ASSERT_TRUE(second.saw("forwarded\n")) << second.got;
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(first.saw("got tandro://home/b1 tandro://me\n")) << first.got;
    EXPECT_EQ(first.wait(), 0);

    // With the first gone, its socket left behind does not stop the next start.
    Probe third({folder->string()});
    EXPECT_TRUE(third.saw("primary\n")) << third.got;
}

// A local peer that sends more than a message may hold, or hangs up halfway, is dropped; the primary still
// hears the next start.
TEST(SingleInstance, APeerThatSendsTooMuchOrHangsUpEarlyIsDroppedAndTheNextIsHeard) {
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    Probe first({folder->string()});
    ASSERT_TRUE(first.saw("primary\n")) << first.got;
    const std::string path = (*folder / "probe.socket").string();
    auto connected = [&path] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    // Too much: the primary hangs up before all of it is taken.
    const int flood = connected();
    const std::string chunk(4096, 'x');
    bool cut = false;
    for (std::size_t i = 0; i < ForwardedMessage::mostBytes / chunk.size() + 64 && !cut; ++i) {
        pollfd p{flood, POLLOUT, 0};
        cut = ::poll(&p, 1, 10'000) <= 0 || ::send(flood, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0;
    }
    EXPECT_TRUE(cut);
    ::close(flood);
    // Half a message, then gone.
    const int half = connected();
    EXPECT_EQ(::send(half, "[\"tandro://x", 12, MSG_NOSIGNAL), 12);
    ::close(half);
    // A whole message whose sender is gone before the answer (a later start that gave up, and said nothing
    // was opened): not opened. The primary is held meanwhile, so that it reads the message only then.
    ::kill(first.pid, SIGSTOP);
    const int gone = connected();
    const std::string message = ForwardedMessage::write({"tandro://gone"});
    EXPECT_EQ(::send(gone, message.data(), message.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(message.size()));
    ::close(gone);
    ::kill(first.pid, SIGCONT);

    Probe second({folder->string(), "tandro://me"});
    ASSERT_TRUE(second.saw("forwarded\n")) << second.got;
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(first.saw("got tandro://me\n")) << first.got;
    EXPECT_EQ(first.wait(), 0);
}

// A message with no items asks for nothing, a peer that connects and never sends is dropped at its deadline,
// and a link written with capitals still goes; an argument that is neither a file nor a link is named.
TEST(SingleInstance, AnEmptyMessageAsksForNothingAndASilentPeerIsDropped) {
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    Probe first({folder->string(), "-limit", "300"});
    ASSERT_TRUE(first.saw("primary\n")) << first.got;
    const std::string path = (*folder / "probe.socket").string();
    auto connected = [&path] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return fd;
    };
    // What the primary says before it hangs up (within 10 s).
    auto answer = [](int fd) {
        std::string got;
        char buffer[64];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 10'000) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return std::optional(got);
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return std::optional<std::string>();
    };
    const int silent = connected();
    EXPECT_EQ(answer(silent), "") << "a silent peer is dropped";
    ::close(silent);
    const int empty = connected();
    EXPECT_EQ(::send(empty, "[]\n", 3, MSG_NOSIGNAL), 3);
    EXPECT_EQ(answer(empty), std::string(ForwardedMessage::heard));
    ::close(empty);

    Probe second({folder->string(), "Tandro://me", "missing.txt"});
    ASSERT_TRUE(second.saw("forwarded\n")) << second.got;
    EXPECT_TRUE(second.said("\"missing.txt\" is neither a file nor a link")) << second.errors;
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(first.saw("\n", 2)) << first.got;
    EXPECT_EQ(first.got, "primary\ngot Tandro://me\n") << "the empty message opened nothing";
    EXPECT_EQ(first.wait(), 0);
}

// A start with nothing to hand over (from the desktop's menu, with an argument it cannot open too) asks the
// running program for its main window; a start at login asks for nothing.
TEST(SingleInstance, AStartWithNothingToHandOverAsksForTheMainWindow) {
    EXPECT_EQ(SingleInstance::handing({}, {"tandro"}), std::vector<std::string>{"--show"});
    EXPECT_EQ(SingleInstance::handing({}, {"tandro", "--at-login"}), std::vector<std::string>{});
    EXPECT_EQ(SingleInstance::handing({"tandro://me"}, {"tandro", "tandro://me"}),
              std::vector<std::string>{"tandro://me"});
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    Probe first({folder->string()});
    ASSERT_TRUE(first.saw("primary\n")) << first.got;
    Probe second({folder->string(), "missing.txt"});
    ASSERT_TRUE(second.saw("forwarded\n")) << second.got;
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(first.saw("got --show\n")) << first.got;
    EXPECT_EQ(first.wait(), 0);
}

// A running program busy for longer than a moment while a later start's long list fills the socket: the
// later start waits its one deadline, not a moment a chunk, and the list is taken whole.
TEST(SingleInstance, ALaterStartWaitsForABusyProgramWithinOneDeadline) {
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    Probe first({folder->string()});
    ASSERT_TRUE(first.saw("primary\n")) << first.got;
    const std::string link = "tandro://home/" + std::string(100'000, 'b');
    std::vector<std::string> args{folder->string()};
    for (int i = 0; i < 8; ++i)
        args.push_back(link);
    // Held until the later start has waited to send, the socket full, for a second and a half on end:
    // longer than one chunk used to wait, well within the deadline.
    ::kill(first.pid, SIGSTOP);
    Probe second(args);
    EXPECT_TRUE(waitsToSend(second.pid, std::chrono::milliseconds(1500)))
        << "the later start waits on the full socket";
    ::kill(first.pid, SIGCONT);
    ASSERT_TRUE(second.saw("forwarded\n")) << second.got;
    EXPECT_EQ(second.wait(), 0) << second.errors;
    std::string want = "got";
    for (int i = 0; i < 8; ++i)
        want += " " + link;
    ASSERT_TRUE(first.saw(want + "\n")) << first.got.size();
    EXPECT_EQ(first.wait(), 0);
}

// Two starts at the same moment: one listens and the other hands its link to it, never two that listen.
TEST(SingleInstance, TwoStartsAtOnceMakeOnePrimary) {
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    for (int round = 0; round < 5; ++round) {
        Probe a({folder->string(), "-go", "x", "tandro://a"});
        Probe b({folder->string(), "-go", "x", "tandro://b"});
        a.go();
        b.go();
        ASSERT_TRUE(a.saw("\n") && b.saw("\n")) << a.got << b.got;
        const bool aFirst = a.got.starts_with("primary\n");
        Probe& primary = aFirst ? a : b;
        Probe& other = aFirst ? b : a;
        ASSERT_TRUE(primary.got.starts_with("primary\n")) << a.got << b.got;
        ASSERT_EQ(other.got, "forwarded\n") << "round " << round;
        EXPECT_EQ(other.wait(), 0);
        EXPECT_TRUE(primary.saw(aFirst ? "got tandro://b\n" : "got tandro://a\n")) << primary.got;
        EXPECT_EQ(primary.wait(), 0);
    }
}

// A file item is its path percent-encoded, read back byte for byte whatever the name holds; an item that is
// not UTF-8 goes with its high bytes escaped; a list longer than a message may be is cut, the Ask option
// kept.
TEST(SingleInstance, FilesGoByteForByteAndAListIsCutToFitWithTheAskOptionKept) {
    std::string every = "/";
    for (int c = 1; c < 256; ++c)
        every += static_cast<char>(c);
    const std::pair<fs::path, std::string> files[] = {
        {"/tmp/caf\xE9 menu.txt", "file:///tmp/caf%E9%20menu.txt"},
        {"/a%20b/#1?.pdf", "file:///a%2520b/%231%3F.pdf"},
        {"/\xC3\xA9t\xC3\xA9", "file:///%C3%A9t%C3%A9"},
        {every, ""},
    };
    for (const auto& [path, item] : files) {
        const std::string written = ForwardedMessage::fileItem(path);
        if (!item.empty()) {
            EXPECT_EQ(written, item);
        }
        const auto read = ForwardedMessage::read(ForwardedMessage::write({written}));
        ASSERT_TRUE(read && read->size() == 1u);
        EXPECT_EQ(ForwardedMessage::fileOf(read->front()), path) << item;
    }
    for (const char* notAFile : {"tandro://me", "file://relative", "file:///a%00b", "file:"})
        EXPECT_EQ(ForwardedMessage::fileOf(notAFile), std::nullopt) << notAFile;
    EXPECT_EQ(ForwardedMessage::read(ForwardedMessage::write({"tandro://x\xE9"})),
              (std::vector<std::string>{"tandro://x%E9"}));

    const std::string link = "tandro://home/" + std::string(1000, 'b');
    const std::vector<std::string> items{link, link, LaunchOptions::askOption.data(), link, link};
    EXPECT_EQ(ForwardedMessage::fitting(items), items);
    const std::size_t room = ForwardedMessage::write({link, link, "--ask"}).size();
    EXPECT_EQ(ForwardedMessage::fitting(items, room), (std::vector<std::string>{link, link, "--ask"}));
    EXPECT_EQ(ForwardedMessage::fitting(items, room - 1), (std::vector<std::string>{link, "--ask"}));
    EXPECT_LE(ForwardedMessage::write(ForwardedMessage::fitting(items, room - 1)).size(), room - 1);
}

// A file whose name is Latin-1, opened while the program runs, reaches it byte for byte.
TEST(SingleInstance, ALatin1FileNameIsForwardedByteForByte) {
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    const fs::path file = folder->parent_path() / "Caf\xE9 \xE0 la carte.txt";
    ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
    Probe first({folder->string()});
    ASSERT_TRUE(first.saw("primary\n")) << first.got;
    Probe second({folder->string(), file.string()});
    ASSERT_TRUE(second.saw("forwarded\n")) << second.got;
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(first.saw(".txt\n")) << first.got;
    const std::string line = first.got.substr(first.got.find("got ") + 4);
    EXPECT_EQ(ForwardedMessage::fileOf(line.substr(0, line.find('\n'))), file) << line;
    EXPECT_EQ(first.wait(), 0);
}

// A running program that takes the message and hangs up without saying it has it (one whose bound the
// message is over): the later start says so and fails. A list longer than a message may be goes cut, with the
// Ask option, and the later start says what did not go.
TEST(SingleInstance, ALaterStartThatIsNotHeardOrCutSaysSo) {
    const auto folder = privateFolder(runtimeFolder());
    ASSERT_TRUE(folder);
    {
        // The lock held and a listener that reads a little and hangs up.
        const int lock = ::open((*folder / "probe.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        const std::string path = (*folder / "probe.socket").string();
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
        Probe later({folder->string(), "tandro://me", "--ask"});
        const int peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        char some[64];
        EXPECT_GT(::recv(peer, some, sizeof some, 0), 0);
        ::close(peer);
        EXPECT_TRUE(later.saw("unheard\n")) << later.got;
        EXPECT_TRUE(later.said("did not take the 2 links and files")) << later.errors;
        EXPECT_EQ(later.wait(), 1);
        ::close(listener);
        ::unlink(path.c_str());
        ::close(lock);
    }
    Probe first({folder->string()});
    ASSERT_TRUE(first.saw("primary\n")) << first.got;
    // Each link within what one argument may be, together longer than a message.
    const std::string link = "tandro://home/" + std::string(120'000, 'b');
    std::vector<std::string> args{folder->string()};
    for (int i = 0; i < 10; ++i)
        args.push_back(link);
    args.push_back("--ask");
    Probe second(args);
    ASSERT_TRUE(second.saw("forwarded\n")) << second.got;
    EXPECT_TRUE(second.said("2 of the links and files were not handed")) << second.errors;
    EXPECT_EQ(second.wait(), 1);
    std::string want = "got";
    for (int i = 0; i < 8; ++i)
        want += " " + link;
    ASSERT_TRUE(first.saw(want + " --ask\n")) << first.got.size();
    EXPECT_EQ(first.wait(), 0);
}

} // namespace
