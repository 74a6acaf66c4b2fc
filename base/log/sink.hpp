#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tandro::log {

enum class Level { debug, info, notice, error, fault };

/// "debug", "info", "notice", "error", "fault".
std::string_view levelName(Level level);

/// One written message; private arguments are already replaced by "<private>".
struct Record {
    Level level = Level::notice;
    std::string subsystem;
    std::string category;
    std::string message;
    bool operator==(const Record&) const = default;
};

/// Where records go. Implementations must accept writes from any thread.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(const Record& record) = 0;
};

/// The systemd journal when this build has it and a journal is listening, otherwise standard error.
std::shared_ptr<Sink> makeSystemSink();
/// Standard error, one line per record, dropping records below `minimum`.
std::shared_ptr<Sink> makeStderrSink(Level minimum = Level::info);
/// The systemd journal, or null when this build has no journal support or no journal is running.
std::shared_ptr<Sink> makeJournalSink();

/// The process-wide sink every Logger writes to; the system sink until one is installed.
std::shared_ptr<Sink> currentSink();
/// Installs `sink` for the whole process (null restores the system sink); returns the previous one.
std::shared_ptr<Sink> installSink(std::shared_ptr<Sink> sink);

/// Installs a sink for its lifetime and then puts the previous one back; for tests.
class ScopedSink {
public:
    explicit ScopedSink(std::shared_ptr<Sink> sink) : previous_(installSink(std::move(sink))) {}
    ~ScopedSink() { installSink(std::move(previous_)); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    std::shared_ptr<Sink> previous_;
};

} // namespace tandro::log
