#pragma once

#include "base/log/sink.hpp"

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace tandro::log {

/// One argument of a log message, captured by value.
class Arg {
public:
    enum class Kind { string, signedInt, unsignedInt, floating };

    Arg(std::string_view s) : kind_(Kind::string), string_(s) {}
    Arg(const std::string& s) : kind_(Kind::string), string_(s) {}
    Arg(const char* s) : kind_(Kind::string), string_(s ? s : "(null)") {}
    Arg(bool b) : kind_(Kind::signedInt), signed_(b ? 1 : 0) {}
    Arg(char c) : kind_(Kind::signedInt), signed_(c) {}
    template <std::signed_integral T> Arg(T v) : kind_(Kind::signedInt), signed_(v) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Arg(T v) : kind_(Kind::unsignedInt), unsigned_(v) {}
    template <std::floating_point T> Arg(T v) : kind_(Kind::floating), floating_(static_cast<double>(v)) {}

    Kind kind() const { return kind_; }
    std::string_view string() const { return string_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    double floatingValue() const { return floating_; }

private:
    Kind kind_;
    std::string_view string_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double floating_ = 0;
};

/// Renders a printf-style format with privacy markers: "%{public}s" shows the value, "%{private}s" shows
/// "<private>". Unmarked strings ("%s", "%@") are private and unmarked numbers public. Numeric conversions
/// take flags, width and precision ("%02d", "%.2f", "%lld", "%x"); "%%" is a percent sign.
std::string formatMessage(std::string_view format, std::span<const Arg> args);

/// A named log channel: subsystem (the brand id) and category ("api", "voice"...). Cheap to copy; writes go
/// to the process-wide sink. Never pass secrets, even as private arguments.
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    template <class... A> void log(Level level, std::string_view format, const A&... args) const {
        if constexpr (sizeof...(A) == 0) {
            write(level, format, {});
        } else {
            const Arg list[] = {Arg(args)...};
            write(level, format, list);
        }
    }
    template <class... A> void debug(std::string_view format, const A&... args) const {
        log(Level::debug, format, args...);
    }
    template <class... A> void info(std::string_view format, const A&... args) const {
        log(Level::info, format, args...);
    }
    /// The default level.
    template <class... A> void notice(std::string_view format, const A&... args) const {
        log(Level::notice, format, args...);
    }
    template <class... A> void error(std::string_view format, const A&... args) const {
        log(Level::error, format, args...);
    }
    template <class... A> void fault(std::string_view format, const A&... args) const {
        log(Level::fault, format, args...);
    }

    void write(Level level, std::string_view format, std::span<const Arg> args) const;

private:
    std::string subsystem_;
    std::string category_;
};

} // namespace tandro::log
