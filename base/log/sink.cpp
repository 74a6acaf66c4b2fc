/*
 * Delivers records to standard error or the systemd journal and keeps the one sink the process
 * logs to. currentSink creates the system sink when none is installed, and installSink swaps it,
 * both under installMutex. They hand out shared pointers, so a writer that already holds a sink
 * can finish with it after another has been installed.
 */
#include "base/log/sink.hpp"

#include <cstdio>
#include <mutex>

#include <sys/stat.h>

#ifdef TANDRO_HAVE_JOURNAL
#include <sys/uio.h>
#include <syslog.h>
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>
#endif

namespace tandro::log {

namespace {

class StderrSink final : public Sink {
public:
    explicit StderrSink(Level minimum) : minimum_(minimum) {}

    void write(const Record& r) override {
        // Relies on Level being declared from least to most severe; with the default minimum of
        // info, only debug records are dropped.
        if (r.level < minimum_) {
            return;
        }
        std::string line;
        line.reserve(r.message.size() + r.subsystem.size() + r.category.size() + 16);
        line.append(r.subsystem).append(":").append(r.category).append(" ");
        line.append(levelName(r.level)).append(": ").append(r.message).append("\n");
        // One call per line so that lines from several threads do not interleave.
        std::lock_guard lock(mutex_);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }

private:
    Level minimum_;
    std::mutex mutex_;
};

#ifdef TANDRO_HAVE_JOURNAL
int priorityOf(Level level) {
    switch (level) {
    case Level::debug:
        return LOG_DEBUG;
    case Level::info:
        return LOG_INFO;
    case Level::notice:
        return LOG_NOTICE;
    case Level::error:
        return LOG_ERR;
    case Level::fault:
        return LOG_CRIT;
    }
    return LOG_NOTICE;
}

class JournalSink final : public Sink {
public:
    void write(const Record& r) override {
        // sd_journal_sendv takes the fields verbatim, so messages need no escaping.
        const std::string fields[] = {
            "MESSAGE=" + r.message,
            "PRIORITY=" + std::to_string(priorityOf(r.level)),
            "TANDRO_SUBSYSTEM=" + r.subsystem,
            "TANDRO_CATEGORY=" + r.category,
        };
        iovec iov[std::size(fields)];
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            // iovec has no const pointer, hence the cast; fields must stay alive until
            // sd_journal_sendv returns, as iov only points into it.
            iov[i].iov_base = const_cast<char*>(fields[i].data());
            iov[i].iov_len = fields[i].size();
        }
        sd_journal_sendv(iov, static_cast<int>(std::size(iov)));
    }
};
#endif

std::mutex installMutex;
std::shared_ptr<Sink> installed; // guarded by installMutex

} // namespace

std::string_view levelName(Level level) {
    switch (level) {
    case Level::debug:
        return "debug";
    case Level::info:
        return "info";
    case Level::notice:
        return "notice";
    case Level::error:
        return "error";
    case Level::fault:
        return "fault";
    }
    return "notice";
}

std::shared_ptr<Sink> makeStderrSink(Level minimum) {
    return std::make_shared<StderrSink>(minimum);
}

std::shared_ptr<Sink> makeJournalSink() {
#ifdef TANDRO_HAVE_JOURNAL
    struct stat st {};
    // Journal support in the build does not mean a journal is running, so its socket is looked for
    // first.
    if (::stat("/run/systemd/journal/socket", &st) == 0 && S_ISSOCK(st.st_mode)) {
        return std::make_shared<JournalSink>();
    }
#endif
    return nullptr;
}

std::shared_ptr<Sink> makeSystemSink() {
    if (auto journal = makeJournalSink()) {
        return journal;
    }
    return makeStderrSink();
}

std::shared_ptr<Sink> currentSink() {
    std::lock_guard lock(installMutex);
    // Also true after installSink(nullptr), which is how the system sink comes back: it is built
    // anew on the next call.
    if (!installed) {
        installed = makeSystemSink();
    }
    return installed;
}

// The old sink is returned rather than released here, so its destructor does not run while
// installMutex is held; the result is null if no sink was in use yet.
std::shared_ptr<Sink> installSink(std::shared_ptr<Sink> sink) {
    std::lock_guard lock(installMutex);
    auto previous = std::move(installed);
    installed = std::move(sink);
    return previous;
}

} // namespace tandro::log
