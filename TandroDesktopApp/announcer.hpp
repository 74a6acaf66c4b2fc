#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tandro {

/// Speaks a short text to assistive technology. Qt 6.4 has no announcements, so the desktop one only logs.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const std::string& text, bool high) = 0;
};

/// Writes each announcement to the log ("accessibility").
std::shared_ptr<Announcer> makeLoggingAnnouncer();

/// Keeps every announcement, for tests.
class RecordingAnnouncer final : public Announcer {
public:
    struct Said {
        std::string text;
        bool high = false;
        bool operator==(const Said&) const = default;
    };
    std::vector<Said> said;
    void announce(const std::string& text, bool high) override { said.push_back({text, high}); }
};

} // namespace tandro
