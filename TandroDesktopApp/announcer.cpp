/*
 * Builds an announcer that puts each text into this platform's words, logs it, and passes the same
 * words to the callback it was made with.
 */
#include "TandroDesktopApp/announcer.hpp"

#include "base/log/logger.hpp"
#include "base/text/platform_words.hpp"

namespace tandro {

namespace {
class DesktopAnnouncer final : public Announcer {
public:
    explicit DesktopAnnouncer(std::function<void(const std::string&, bool)> speak)
        : speak_(std::move(speak)) {}

    void announce(const std::string& text, bool high) override {
        static const log::Logger logger("tandro.mac", "accessibility");
        // The texts come in the original platform's words.
        const std::string said = text::platformWords(text);
        // The log line comes before the check of `speak_`, so an announcement is recorded even
        // when there is no callback to say it.
        logger.info("announce (%{public}s): %{public}s", high ? "high" : "medium", said);
        if (speak_)
            speak_(said, high);
    }

private:
    std::function<void(const std::string&, bool)> speak_;
};
} // namespace

std::shared_ptr<Announcer> makeAnnouncer(std::function<void(const std::string& text, bool high)> speak) {
    return std::make_shared<DesktopAnnouncer>(std::move(speak));
}

} // namespace tandro
