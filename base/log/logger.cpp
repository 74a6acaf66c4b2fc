/*
 * Turns a printf-style format and its captured arguments into one message and hands it to the
 * current sink. Logger::write fetches the sink first and formats only when there is one.
 * formatMessage walks the format once, has parse read each directive, takes the next argument and
 * lets isPrivate decide before render is called, so a hidden value is not even turned into text.
 */
#include "base/log/logger.hpp"

#include <charconv>
#include <cstdio>

namespace tandro::log {

namespace {

constexpr std::string_view redacted = "<private>";

// privacy points into the format text, so a Directive must not outlive it.
struct Directive {
    std::string_view privacy; // the words between braces, if any
    std::string flags;        // flags, width and precision, verbatim
    char conversion = 0;
};

// '*' is not accepted, so no width taken from an argument reaches snprintf, which would then read
// a value that was not passed.
bool isFlagOrWidth(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '.' || (c >= '0' && c <= '9');
}

bool isLength(char c) {
    return c == 'h' || c == 'l' || c == 'q' || c == 'j' || c == 'z' || c == 't' || c == 'L';
}

// Parses the directive after a '%' starting at `i`; returns false when the format ends inside it.
bool parse(std::string_view f, std::size_t& i, Directive& directive) {
    if (i < f.size() && f[i] == '{') {
        const auto close = f.find('}', i);
        if (close == std::string_view::npos) {
            return false;
        }
        directive.privacy = f.substr(i + 1, close - i - 1);
        i = close + 1;
    }
    while (i < f.size() && isFlagOrWidth(f[i])) {
        directive.flags.push_back(f[i++]);
    }
    // Length letters are skipped, since Arg already holds integers in 64 bits and printNumber adds
    // its own "ll"; "%d" and "%lld" give the same result.
    while (i < f.size() && isLength(f[i])) {
        ++i;
    }
    if (i >= f.size()) {
        return false;
    }
    directive.conversion = f[i++];
    return true;
}

// An unmarked string stays private whatever conversion the format gives it ("%d" with a name).
bool isPrivate(const Directive& directive, const Arg& arg) {
    // Looked for first, so a directive with both words stays hidden.
    if (directive.privacy.find("private") != std::string_view::npos) {
        return true;
    }
    if (directive.privacy.find("public") != std::string_view::npos) {
        return false;
    }
    return arg.kind() == Arg::Kind::string || directive.conversion == 's' || directive.conversion == '@';
}

// Picks the branch from both the conversion and the argument's kind, so the value passed to
// snprintf has the type the rebuilt format names. A signed 7 under "%02d" has flags "02", becomes
// "%02lld" and prints "07"; 2.5 under "%d" goes through "%g" and stays 2.5.
std::string printNumber(const Directive& directive, const Arg& arg) {
    char buffer[128];
    std::string format = "%" + directive.flags;
    const char c = directive.conversion;
    int n = 0;
    if (c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' || c == 'A') {
        const double v = arg.kind() == Arg::Kind::floating    ? arg.floatingValue()
                         : arg.kind() == Arg::Kind::signedInt ? static_cast<double>(arg.signedValue())
                                                              : static_cast<double>(arg.unsignedValue());
        format.push_back(c);
        n = std::snprintf(buffer, sizeof buffer, format.c_str(), v);
    } else if (arg.kind() == Arg::Kind::floating) {
        format += "g";
        n = std::snprintf(buffer, sizeof buffer, format.c_str(), arg.floatingValue());
    } else if (c == 'd' || c == 'i' || c == 'c') {
        const long long v = arg.kind() == Arg::Kind::signedInt ? static_cast<long long>(arg.signedValue())
                                                               : static_cast<long long>(arg.unsignedValue());
        if (c == 'c') {
            return std::string(1, static_cast<char>(v));
        }
        format += "lld";
        n = std::snprintf(buffer, sizeof buffer, format.c_str(), v);
    } else {
        // u, x, X, o and anything unknown print the value's bits as unsigned.
        const unsigned long long v = arg.kind() == Arg::Kind::unsignedInt
                                         ? static_cast<unsigned long long>(arg.unsignedValue())
                                         : static_cast<unsigned long long>(arg.signedValue());
        format += "ll";
        format.push_back(c == 'x' || c == 'X' || c == 'o' ? c : 'u');
        n = std::snprintf(buffer, sizeof buffer, format.c_str(), v);
    }
    if (n < 0) {
        return {};
    }
    // snprintf returns the full length even when it had to cut the text: a width of 200 gives n =
    // 200, but only 127 characters are in the buffer.
    return std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

std::string render(const Directive& directive, const Arg& arg) {
    if (arg.kind() == Arg::Kind::string) {
        return std::string(arg.string());
    }
    return printNumber(directive, arg);
}

} // namespace

std::string formatMessage(std::string_view f, std::span<const Arg> args) {
    std::string out;
    out.reserve(f.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < f.size();) {
        const char c = f[i++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i < f.size() && f[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        Directive directive;
        const std::size_t start = i - 1;
        if (!parse(f, i, directive)) {
            // The text from the '%' on is kept as it stands, so a format ending in "50%" loses
            // nothing.
            out.append(f.substr(start));
            break;
        }
        if (next >= args.size()) {
            out.append("<missing>");
            continue;
        }
        // The argument is taken even when it is then hidden, so later directives stay in step;
        // arguments left over at the end are ignored.
        const Arg& arg = args[next++];
        if (isPrivate(directive, arg)) {
            out.append(redacted);
        } else {
            out.append(render(directive, arg));
        }
    }
    return out;
}

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

void Logger::write(Level level, std::string_view format, std::span<const Arg> args) const {
    const auto sink = currentSink();
    if (!sink) {
        return;
    }
    sink->write(Record{level, subsystem_, category_, formatMessage(format, args)});
}

} // namespace tandro::log
