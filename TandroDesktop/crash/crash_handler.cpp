/*
 * Records a fatal signal in a file opened beforehand, and turns that file into a report on a later
 * start. The handler writes a header, the signal, raw return addresses and the memory map; the
 * parser reads the same layout back, and the report combines addresses and map into module
 * offsets. The handler's file descriptor, frame slots and stack are static, because nothing may be
 * allocated while the process is crashing. Read an earlier crash before installing, since
 * installing empties the file.
 */
#include "TandroDesktop/crash/crash_handler.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tandro {

namespace {

constexpr std::array fatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int maxFrames = 64;

// Set once by install(), read by the handler.
int crashFd = -1;
// Static, so the handler needs no heap for the frames and little of its stack.
void* frameSlots[maxFrames];
// After a stack overflow the normal stack has no room left, so the handler runs on this one.
alignas(16) char alternateStack[64 * 1024];

void writeAll(int fd, const char* data, std::size_t size) {
    // One write may take fewer bytes than asked, so the rest is sent again. An error or a zero
    // result gives up.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void writeText(int fd, const char* text) {
    writeAll(fd, text, std::strlen(text));
}

// A number in hexadecimal, formatted on the stack.
void writeHex(int fd, std::uintptr_t value) {
    // Room for "0x" and two digits a byte. Digits are filled in from the end: 0x2f stores 'f',
    // then '2', then the prefix. The loop runs at least once, so zero gives "0x0".
    char buffer[2 + sizeof(value) * 2];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    *--p = 'x';
    *--p = '0';
    writeAll(fd, p, static_cast<std::size_t>(end - p));
}

void writeDecimal(int fd, int value) {
    char buffer[16];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // Negative values are written as 0.
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    writeAll(fd, p, static_cast<std::size_t>(end - p));
}

// Only async-signal-safe calls from here on: write, open, read, close, raise (and backtrace, whose
// unwinder was loaded by install()).
void onFatalSignal(int signal, siginfo_t*, void*) {
    const int fd = crashFd;
    if (fd >= 0) {
        writeText(fd, "tandro-crash 1\nsignal ");
        writeDecimal(fd, signal);
        writeText(fd, "\n");
        // Addresses are written raw, without symbol names, as looking those up would allocate.
        const int n = ::backtrace(frameSlots, maxFrames);
        for (int i = 0; i < n; ++i) {
            writeText(fd, "frame ");
            writeHex(fd, reinterpret_cast<std::uintptr_t>(frameSlots[i]));
            writeText(fd, "\n");
        }
        writeText(fd, "maps\n");
        // Load addresses can differ from run to run, so the frames mean something only with the
        // map of this process. It comes last because the parser takes every line after "maps" as a
        // mapping.
        const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (maps >= 0) {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(maps, buffer, sizeof buffer)) > 0)
                writeAll(fd, buffer, static_cast<std::size_t>(got));
            ::close(maps);
        }
        ::fsync(fd);
    }
    // The handler was installed for one shot: the default action now ends the process with this signal.
    ::raise(signal);
}

std::optional<std::uintptr_t> hex(std::string_view s) {
    if (s.starts_with("0x"))
        s.remove_prefix(2);
    std::uintptr_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // The whole text must be digits: "0x1f" gives 31, while "0x" and "1fz" give none.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return v;
}

} // namespace

bool CrashHandler::install(const std::filesystem::path& file) {
    // Truncates what an earlier run left, and refuses a path whose last part is a symbolic link.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    if (crashFd >= 0)
        ::close(crashFd);
    crashFd = fd;
    // The first backtrace loads the unwinder (which allocates); do it now, not in the handler.
    void* warm[1];
    (void)::backtrace(warm, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    // SA_ONSTACK selects the alternate stack. SA_RESETHAND restores the default action on entry,
    // without which the raise at the handler's end would call the handler again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : fatalSignals)
        ::sigaction(s, &action, nullptr);
    return true;
}

std::optional<CrashHandler::Crash> CrashHandler::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

std::optional<CrashHandler::Crash> CrashHandler::parse(std::string_view text) {
    Crash crash;
    bool header = false, inMaps = false, sawSignal = false;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        // A last line cut off before its newline is still taken: the position is then npos, so the
        // line is the whole rest and the loop ends after it.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!header) {
            if (line != "tandro-crash 1")
                return std::nullopt;
            header = true;
        } else if (inMaps) {
            // "begin-end perms offset dev inode   path"
            std::istringstream fields{std::string(line)};
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode;
            // The path is the rest of the line, since it may contain spaces; it stays empty for a
            // mapping without a name.
            std::getline(fields >> std::ws, path);
            const auto dash = range.find('-');
            // Return addresses point into code, so only executable mappings are kept, such as
            // "r-xp" with 'x' at index 2.
            if (dash == std::string::npos || perms.size() < 3 || perms[2] != 'x')
                continue;
            const auto b = hex(std::string_view(range).substr(0, dash));
            const auto e = hex(std::string_view(range).substr(dash + 1));
            const auto o = hex(offset);
            if (b && e && o && *b < *e)
                crash.maps.push_back({*b, *e, *o, path});
        } else if (line.starts_with("signal ")) {
            int s = 0;
            const auto v = line.substr(7);
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            // An unreadable signal rejects the whole file, whereas an unreadable frame or mapping
            // is merely left out.
            if (ec != std::errc() || end != v.data() + v.size())
                return std::nullopt;
            crash.signal = s;
            sawSignal = true;
        } else if (line.starts_with("frame ")) {
            if (auto a = hex(line.substr(6)))
                crash.frames.push_back(*a);
        } else if (line == "maps") {
            inMaps = true;
        }
    }
    // Frames and maps may be absent, so a file cut short after its signal line still gives a
    // crash.
    if (!header || !sawSignal)
        return std::nullopt;
    return crash;
}

std::string CrashHandler::signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGSYS:
        return "SIGSYS";
    default:
        return "signal " + std::to_string(signal);
    }
}

CrashEvent CrashHandler::event(const Crash& crash, const std::string& home) {
    CrashException exception;
    exception.type = signalName(crash.signal);
    exception.value = "The program ended on " + exception.type + ".";
    auto hexText = [](std::uintptr_t v) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
        (void)ec;
        return "0x" + std::string(buffer, end);
    };
    for (std::uintptr_t address : crash.frames) {
        // An address that lies in no kept mapping stays in this bare form.
        std::string frame = hexText(address);
        for (const auto& m : crash.maps) {
            if (address < m.begin || address >= m.end)
                continue;
            std::string path = m.path.empty() ? std::string("[anonymous]") : m.path;
            // The slash keeps other folders whole: with home "/home/u", "/home/u/app" becomes
            // "~/app" but "/home/u2/app" is unchanged.
            if (!home.empty() && home != "/" && (path == home || path.starts_with(home + "/")))
                path = "~" + path.substr(home.size());
            // Adding the mapping's file offset gives a position in the module's file: address
            // 0x5010 in a mapping that begins at 0x5000 with offset 0x200 gives "+0x210".
            frame = path + "+" + hexText(address - m.begin + m.offset);
            break;
        }
        exception.frames.push_back(std::move(frame));
    }
    CrashEvent event;
    event.level = "fatal";
    event.exceptions.push_back(std::move(exception));
    return event;
}

} // namespace tandro
