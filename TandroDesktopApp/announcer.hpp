#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro {

/// Speaks a short text to assistive technology.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const std::string& text, bool high) = 0;
};

/// The desktop's announcer: each text, in this desktop's words (`text::platformWords`: "Option Command J" is
/// said "Control Alt J"), is written to the log ("accessibility") and handed to `speak` (the renderer's
/// announcement over the accessibility bus), when there is one.
std::shared_ptr<Announcer> makeAnnouncer(std::function<void(const std::string& text, bool high)> speak);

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
