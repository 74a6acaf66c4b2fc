/*
 * Stores each record it is given, whatever its level, under one mutex and hands out copies, so a
 * caller can go through a snapshot while other threads keep writing.
 */
#include "base/log/memory_sink.hpp"

namespace tandro::log {

void MemorySink::write(const Record& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
}

std::vector<Record> MemorySink::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> MemorySink::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto& r : records_) {
        out.push_back(r.message);
    }
    return out;
}

// The match must lie within one message; an empty text matches as soon as there is a record.
bool MemorySink::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& r : records_) {
        if (r.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void MemorySink::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

} // namespace tandro::log
