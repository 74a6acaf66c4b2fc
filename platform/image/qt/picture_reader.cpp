#include "platform/image/qt/picture_reader.hpp"

#include "base/log/logger.hpp"
#include "platform/image/picture_message.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/process/command_runner.hpp"
#include "platform/process/confinement.hpp"
#include "platform/process/program_start.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace tandro::platform {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

constexpr std::int64_t megabyte = std::int64_t{1} << 20;
constexpr const char* readerName = "tandro-picture-reader";
constexpr std::uint8_t readyByte = 'R';
constexpr int notConfined = 3;

const log::Logger& readerLog() {
    static const log::Logger logger("tandro", "pictures");
    return logger;
}

/// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int given) : fd(given) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

/// Reads what `fd` has, at most `size` bytes, once it has some before `deadline`: the bytes read, 0 at the
/// end of the stream, -1 on an error or at the deadline.
ssize_t readBefore(int fd, std::uint8_t* into, std::size_t size, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return -1;
        const ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

/// Reads exactly `size` bytes into `into` before `deadline`; false at the end of the stream, an error or
/// the deadline.
bool readWhole(int fd, std::uint8_t* into, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        const ssize_t got = readBefore(fd, into, size, deadline);
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

/// Whether the stream ends before `deadline` with nothing more.
bool endsThere(int fd, Clock::time_point deadline) {
    std::uint8_t more = 0;
    return readBefore(fd, &more, 1, deadline) == 0;
}

bool writeWhole(int fd, const std::uint8_t* from, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

const char* fitWord(ReadFit fit) {
    switch (fit) {
    case ReadFit::longest:
        return "longest";
    case ReadFit::square:
        return "square";
    case ReadFit::none:
        return "none";
    }
    return "none";
}

std::optional<ReadFit> fitOf(const char* word) {
    for (ReadFit fit : {ReadFit::longest, ReadFit::square, ReadFit::none})
        if (std::strcmp(word, fitWord(fit)) == 0)
            return fit;
    return std::nullopt;
}

/// Whether a message's header is what was asked: pixels exactly when a picture was, within its side (a
/// square one for the square).
bool asked(const PictureHeader& header, const ReadAsk& ask) {
    if (header.pixels != (ask.fit != ReadFit::none))
        return false;
    if (!header.pixels || ask.longest <= 0)
        return true;
    if (ask.fit == ReadFit::square)
        return header.width == header.height && header.width <= ask.longest;
    return std::max(header.width, header.height) <= ask.longest;
}

/// `input` opened again for reading alone, for the reader: a descriptor of a file the person may write is
/// never handed over as it is. -1 where it cannot be (no /proc): then nothing is read.
int readOnly(int input) {
    const std::string path = "/proc/self/fd/" + std::to_string(input);
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

/// Ends the reader and whatever it started, and reaps it: its exit status as waitpid gives it.
int endAndReap(int pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

/// A number from the start of the line of /proc's `file` that begins with `field`; -1 without it.
std::int64_t procField(const char* file, const char* field) {
    std::ifstream in(file);
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0)
            return std::atoll(line.c_str() + length);
    return -1;
}

/// The bound on the reader's whole address space: what it has mapped once its libraries are loaded, and a
/// share of the memory the machine has free, within the floor every ordinary photo needs and the ceiling.
std::int64_t addressBound() {
    const std::int64_t available = procField("/proc/meminfo", "MemAvailable:");
    const std::int64_t share = available > 0 ? available * 1024 / 2 : 0;
    const std::int64_t budget = std::clamp(share, std::int64_t{imageReadFloorMB} * megabyte,
                                           std::int64_t{imageReadCeilingMB} * megabyte);
    const std::int64_t mapped = procField("/proc/self/status", "VmSize:");
    return std::max<std::int64_t>(mapped, 0) * 1024 + budget;
}

/// Tells the kernel to end the reader before the program when memory runs out.
void endedFirst() {
    const int fd = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    static constexpr char most[] = "1000";
    (void)!::write(fd, most, sizeof most - 1);
    ::close(fd);
}

} // namespace

PictureReader pictureReader() {
    PictureReader out{{}, imageReadSeconds};
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return out;
    const auto beside = self.parent_path().parent_path() / "lib" / "tandro" / readerName;
    if (::access(beside.c_str(), X_OK) == 0) {
        out.executable = beside;
        return out;
    }
#if defined(TANDRO_PICTURE_READER_BUILT) && defined(TANDRO_BUILD_TREE)
    // The build tree's reader only for a program of the build tree: an installed program never runs what
    // lies where it was built.
    const auto within = self.lexically_relative(TANDRO_BUILD_TREE);
    if (!within.empty() && *within.begin() != "..")
        out.executable = TANDRO_PICTURE_READER_BUILT;
#endif
    return out;
}

std::optional<ApartRead> readApart(const PictureReader& reader, int input, const ReadAsk& ask) {
    if (reader.executable.empty() || input < 0)
        return std::nullopt;
    Descriptor bytes(readOnly(input));
    if (bytes.fd < 0)
        return std::nullopt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    Descriptor from(ends[0]), to(ends[1]);
    // A pipe as large as the system lets it be: the picture comes in a few turns, not a few hundred.
    ::fcntl(from.fd, F_SETPIPE_SZ, 1 << 20);
    // Its error goes nowhere: what it could write there is a hostile picture's. A sanitized one's reports
    // are the tests'.
    Descriptor nowhere(sanitized ? -1 : ::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!sanitized && nowhere.fd < 0)
        return std::nullopt;
    // None of the program's environment, and a session of its own: no terminal, no signal to the group
    // that started the program.
    static const std::vector<std::string> environment;
    int pid = -1;
    try {
        pid = startProgram(reader.executable.string(),
                           {std::to_string(ask.longest), fitWord(ask.fit), ask.format ? ask.format : "-"},
                           {.streams = {bytes.fd, to.fd, nowhere.fd},
                            .group = ProgramGroup::ownSession,
                            .environment = environment});
    } catch (const LaunchError&) {
        return std::nullopt;
    }
    to.reset();
    bytes.reset();
    nowhere.reset();
    std::optional<ApartRead> out;
    std::uint8_t ready = 0;
    // Its time counts from its ready, once its libraries are loaded and it is confined.
    if (readWhole(from.fd, &ready, 1, after(reader.startSeconds)) && ready == readyByte) {
        const auto deadline = after(reader.seconds);
        std::uint8_t head[pictureHeaderBytes];
        if (readWhole(from.fd, head, sizeof head, deadline)) {
            const auto header = pictureHeader(head, std::int64_t{imageReadCeilingMB} * megabyte);
            if (header && asked(*header, ask)) {
                ApartRead read{{QSize(header->storedWidth, header->storedHeight),
                                QSize(header->shownWidth, header->shownHeight),
                                header->kind,
                                {}},
                               std::nullopt};
                if (!header->pixels) {
                    if (endsThere(from.fd, deadline))
                        out = std::move(read);
                } else {
                    QImage picture(header->width, header->height,
                                   header->alpha ? QImage::Format_ARGB32_Premultiplied
                                                 : QImage::Format_RGB32);
                    if (!picture.isNull() && picture.sizeInBytes() == picturePixelBytes(*header) &&
                        readWhole(from.fd, picture.bits(), static_cast<std::size_t>(picture.sizeInBytes()),
                                  deadline) &&
                        endsThere(from.fd, deadline)) {
                        read.picture = std::move(picture);
                        out = std::move(read);
                    }
                }
            }
        }
    }
    // Whatever it did, it ends here with anything it started. Its whole answer and the end of its output
    // came: it has closed it, as it does ending. A reader that ended with a failure gives none.
    const int status = endAndReap(pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == notConfined) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            readerLog().error(
                "the picture reader could not confine itself on this system (no seccomp filter): "
                "pictures from outside are not read");
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

std::optional<ApartRead> readApart(const PictureReader& reader, std::span<const std::uint8_t> file,
                                   const ReadAsk& ask) {
    Descriptor memory(::memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (memory.fd < 0 || !writeWhole(memory.fd, file.data(), file.size()))
        return std::nullopt;
    // Sealed, the reader maps bytes nobody can change under it.
    ::fcntl(memory.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return readApart(reader, memory.fd, ask);
}

int pictureReaderMain(int argc, char** argv, const ExtraPictureKind& extra, const ReaderHold& hold) {
    // No privileges gained by anything it could start, no core left by a crash, and ended with the program.
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (argc != 4)
        return 2;
    const int longest = std::atoi(argv[1]);
    const auto fit = fitOf(argv[2]);
    if (!fit)
        return 2;
    const char* format = std::strcmp(argv[3], "-") == 0 ? nullptr : argv[3];
    const std::int64_t mostBytes = std::int64_t{imageReadCeilingMB} * megabyte;

    // The bytes: mapped where they are a file (never copied), read whole from anything else.
    std::vector<std::uint8_t> read;
    std::span<const std::uint8_t> file;
    struct stat status {};
    if (::fstat(0, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void* mapped =
            ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, 0, 0);
        if (mapped == MAP_FAILED)
            return 1;
        file = {static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(status.st_size)};
    } else {
        std::uint8_t chunk[1 << 16];
        for (;;) {
            const ssize_t got = ::read(0, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return 1;
            if (got == 0)
                break;
            if (static_cast<std::int64_t>(read.size()) + got > mostBytes)
                return 1;
            read.insert(read.end(), chunk, chunk + got);
        }
        file = read;
    }

    // The decoders' threads take small stacks, and share two heaps: each thread's own heap would reserve
    // tens of megabytes of the address space the bound counts.
    pthread_attr_t threads;
    if (::pthread_attr_init(&threads) == 0) {
        ::pthread_attr_setstacksize(&threads, std::size_t{2} << 20);
        ::pthread_setattr_default_np(&threads);
        ::pthread_attr_destroy(&threads);
    }
    ::mallopt(M_ARENA_MAX, 2);

    // Everything the read needs opened, before any byte of the picture is looked at.
    openPictureReaders(format);
    endedFirst();
    // Its whole address space, shared mappings included, bounded by the kernel. A sanitizer's own shadow
    // memory stands far past any such bound, so a sanitized reader is bounded by its sanitizer instead.
    if constexpr (!sanitized) {
        const auto bound = static_cast<rlim_t>(addressBound());
        const rlimit memory{bound, bound};
        if (::setrlimit(RLIMIT_AS, &memory) != 0)
            return 1;
    }
    const Confinement held = confineThisProcess({.landlock = hold.landlock, .sanitizerRuntime = sanitized});
    if (!held.calls) {
        static constexpr char said[] = "tandro-picture-reader: no seccomp filter could be set\n";
        (void)!::write(2, said, sizeof said - 1);
        return notConfined;
    }
    if (!writeWhole(1, &readyByte, 1))
        return 1;

    std::optional<QImage> picture = extra ? extra(file) : std::nullopt;
    std::optional<PictureHead> head;
    if (picture && !picture->isNull())
        head = PictureHead{picture->size(), picture->size(), "test", {}};
    else
        head = pictureHead(file, format);
    if (!head)
        return 1;
    PictureHeader header{0,
                         0,
                         false,
                         *fit != ReadFit::none,
                         head->stored.width(),
                         head->stored.height(),
                         head->shown.width(),
                         head->shown.height(),
                         head->kind};
    if (!header.pixels) {
        const auto written = pictureHeaderOf(header);
        return writeWhole(1, written.data(), written.size()) ? 0 : 1;
    }
    const bool square = *fit == ReadFit::square;
    if (!picture)
        picture = readPicture(file, longest, square, format, true);
    if (!picture || picture->isNull())
        return 1;
    if (square) {
        // Only the square comes back, however long the strip it was cut from.
        const int s = std::min(picture->width(), picture->height());
        picture = picture->copy((picture->width() - s) / 2, (picture->height() - s) / 2, s, s);
        if (picture->isNull())
            return 1;
    }
    header.alpha = picture->hasAlphaChannel();
    const QImage made =
        converted(*picture, header.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    picture.reset();
    if (made.isNull())
        return 1;
    header.width = made.width();
    header.height = made.height();
    // Its rows lie one after another (32-bit pixels, rows of whole words): the message goes in two writes.
    const auto written = pictureHeaderOf(header);
    if (made.bytesPerLine() != static_cast<qsizetype>(made.width()) * 4 ||
        !writeWhole(1, written.data(), written.size()) ||
        !writeWhole(1, made.constBits(), static_cast<std::size_t>(made.sizeInBytes())))
        return 1;
    return 0;
}

} // namespace tandro::platform
