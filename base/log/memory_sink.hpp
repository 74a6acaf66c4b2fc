#pragma once

#include "base/log/sink.hpp"

#include <mutex>
#include <vector>

namespace tandro::log {

/// Keeps every record in memory, for tests.
class MemorySink final : public Sink {
public:
    void write(const Record& record) override;

    std::vector<Record> records() const;
    /// The messages alone, in order.
    std::vector<std::string> messages() const;
    /// Whether some message contains `text`.
    bool contains(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

} // namespace tandro::log
