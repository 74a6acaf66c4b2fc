// The reading process with picture kinds of the tests' own, whose readers fail as a hostile picture could
// make a library's, or that tries what a confined reader must be refused: a picture holding one of the marks
// below is read by its kind's reader before any other.
#include "platform/image/qt/picture_reader.hpp"
#include "platform/image/qt/reader/sanitizer_bound.hpp"
#include "tests/platform/image/reader/tried_outside.hpp"

#include <QColor>

#include <fcntl.h>
#include <linux/sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using tandro::platform::test::Tried;

// Searches the raw bytes, so a mark counts wherever it stands in the file.
bool holds(std::span<const std::uint8_t> file, std::string_view mark) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    return bytes.find(mark) != std::string_view::npos;
}

/// The text after `mark` up to the next ';'.
std::string after(std::span<const std::uint8_t> file, std::string_view mark) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    const auto at = bytes.find(mark);
    if (at == std::string_view::npos)
        return {};
    const auto from = at + mark.size();
    // From "sibling=123;" the mark "sibling=" gives "123". Without a closing ';' the count becomes
    // huge and substr clamps it, giving all the rest of the file.
    return std::string(bytes.substr(from, bytes.find(';', from) - from));
}

/// A pixel of what one try came to: red the errno it failed with, green 255 where it succeeded.
QRgb outcome(long result) {
    // Reads errno, so nothing that could change it may run between a try and this call. A try
    // refused with EPERM (1) gives red 1, one with EACCES (13) red 13; the cap keeps a larger
    // number within the channel's 8 bits.
    return result >= 0 ? qRgb(0, 255, 0) : qRgb(std::min(errno, 255), 0, 0);
}

sockaddr_un local(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and its last byte is never copied over, so the path stays
    // terminated; a longer one is cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

/// Each of `tried` in turn, a pixel each.
QImage triedOutside(std::span<const std::uint8_t> file) {
    const std::string datagram = after(file, "datagram="), stream = after(file, "stream=");
    const int sibling = std::atoi(after(file, "sibling=").c_str());
    const pid_t parent = ::getppid();
    // One row whose x is the value of the enumerator, so the order of Tried is the layout of the
    // picture and a new try must go before `count`.
    QImage out(static_cast<int>(Tried::count), 1, QImage::Format_RGB32);
    for (int t = 0; t < static_cast<int>(Tried::count); ++t) {
        long result = -1;
        // Cleared so that an error left by an earlier try can't be taken for this one's.
        errno = 0;
        switch (static_cast<Tried>(t)) {
        case Tried::openFile:
            result = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
            break;
        case Tried::inetSocket:
            result = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            break;
        case Tried::inet6Socket:
            result = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            break;
        case Tried::localSocket:
            result = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            break;
        case Tried::netlinkSocket:
            result = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, 0);
            break;
        case Tried::socketPair: {
            int pair[2];
            result = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
            break;
        }
        case Tried::sendDatagram: {
            const auto to = local(datagram);
            int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            // Through its own output, should no socket be made.
            result =
                ::sendto(fd >= 0 ? fd : 1, "taken", 5, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            break;
        }
        case Tried::connectListener: {
            const auto to = local(stream);
            int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            result = ::connect(fd >= 0 ? fd : 1, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            break;
        }
        case Tried::parentsDescriptor: {
            const long pidfd = ::syscall(SYS_pidfd_open, parent, 0);
            // Asks for a copy of the parent's descriptor 0. Two calls make one try: if the first
            // is refused, its -1 and errno are passed on as the outcome.
            result = pidfd >= 0 ? ::syscall(SYS_pidfd_getfd, pidfd, 0, 0) : pidfd;
            break;
        }
        case Tried::parentsMemory: {
            char into[16];
            // An address not mapped in the parent fails with EFAULT, which gives another red than
            // the EPERM of a refused access.
            iovec local{into, sizeof into}, remote{reinterpret_cast<void*>(0x400000), sizeof into};
            result = ::process_vm_readv(parent, &local, 1, &remote, 1, 0);
            break;
        }
        case Tried::signalSibling:
            result = ::kill(sibling, SIGTERM);
            break;
        case Tried::typeIntoTerminal: {
            const char c = '\n';
            // Pushes a newline into the terminal's input as though typed. Where descriptor 2 is no
            // terminal this fails too, with ENOTTY, so the red value matters and not just the
            // failure.
            result = ::ioctl(2, TIOCSTI, &c);
            break;
        }
        case Tried::fork: {
            result = ::fork();
            // Should the fork succeed, the child must leave at once, or it would go on through the
            // loop and return a second picture. The parent has a positive pid and so a green
            // pixel.
            if (result == 0)
                ::_exit(0);
            break;
        }
        case Tried::exec: {
            char program[] = "/bin/true";
            char* argv[] = {program, nullptr};
            // Returns only on failure; a success replaces this process, and no picture comes back
            // at all. `argv + 1` points at the closing null and so serves as an empty environment.
            result = ::execve(program, argv, argv + 1);
            break;
        }
        case Tried::newNamespace:
            result = ::unshare(CLONE_NEWUSER);
            break;
        case Tried::changeInput:
            // Changing the mode takes ownership of the file and not a writable descriptor, so an
            // input opened only for reading doesn't rule this out by itself.
            result = ::fchmod(0, 0777);
            break;
        case Tried::sharedMemory: {
            void* at = ::mmap(nullptr, std::size_t{4} << 30, PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
            // mmap reports failure by a special pointer, so the result is turned into the 0 or -1
            // that outcome() expects. No page is written, so a success takes up address space but
            // hardly any memory.
            result = at == MAP_FAILED ? -1 : 0;
            break;
        }
        case Tried::memoryFile:
            result = ::syscall(SYS_memfd_create, "taken", 0);
            break;
        case Tried::privateMemoryPastTheBound: {
            // MAP_NORESERVE asks the kernel not to count the 16 GiB against its overcommit check,
            // so that a refusal comes from a limit on the process instead.
            void* at = ::mmap(nullptr, std::size_t{16} << 30, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            result = at == MAP_FAILED ? -1 : 0;
            break;
        }
        case Tried::thread: {
            // What the decoders do: a thread of its own, which runs.
            bool ran = false;
            // The join comes before `ran` is read, so the thread has ended and its write is seen.
            std::thread([&] { ran = true; }).join();
            result = ran ? 0 : -1;
            break;
        }
        case Tried::count:
            break;
        }
        out.setPixel(t, 0, outcome(result));
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    tandro::platform::ReaderHold hold;
#ifdef TANDRO_TEST_READER_WITHOUT_LANDLOCK
    hold.landlock = false;
#endif
    return tandro::platform::pictureReaderMain(
        argc, argv,
        [](std::span<const std::uint8_t> file) -> std::optional<QImage> {
            // The marks are tested in this order, so a file holding several gets the first one's
            // behaviour.
            if (holds(file, "tandro-test-kind:crash"))
                std::raise(SIGSEGV);
            if (holds(file, "tandro-test-kind:runaway")) {
                // Takes memory a page at a time, each one written, until the bound stops it.
                std::vector<char*> taken;
                for (;;) {
                    char* page = static_cast<char*>(std::malloc(1 << 20));
                    // Where the bound shows as a refused allocation, the process ends by SIGABRT
                    // and doesn't write through a null pointer.
                    if (!page)
                        std::abort();
                    // Memory only allocated takes up address space; writing to it makes it
                    // resident, so a bound on either is reached.
                    std::memset(page, 1, 1 << 20);
                    taken.push_back(page);
                }
            }
            // Sleeps and doesn't spin, so it uses almost no processor time: a limit on that
            // wouldn't end it, only one on elapsed time.
            if (holds(file, "tandro-test-kind:hang"))
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            if (holds(file, "tandro-test-kind:outside"))
                return triedOutside(file);
            // A file without a mark gets no picture here and is left to the other readers.
            return std::nullopt;
        },
        hold);
}
