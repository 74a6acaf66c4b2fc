#include "TandroDesktopApp/announcer.hpp"

#include "base/log/logger.hpp"

namespace tandro {

namespace {
class LoggingAnnouncer final : public Announcer {
public:
    void announce(const std::string& text, bool high) override {
        static const log::Logger logger("tandro.mac", "accessibility");
        logger.info("announce (%{public}s): %{public}s", high ? "high" : "medium", text);
    }
};
} // namespace

std::shared_ptr<Announcer> makeLoggingAnnouncer() {
    return std::make_shared<LoggingAnnouncer>();
}

} // namespace tandro
