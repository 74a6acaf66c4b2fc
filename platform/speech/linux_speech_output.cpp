#include "platform/speech/speech_output.hpp"

#include "base/log/logger.hpp"

#include <libspeechd.h>

#include <filesystem>
#include <mutex>
#include <string_view>

namespace tandro::platform {

namespace {

class SpeechDispatcherOutput final : public SpeechOutput {
public:
    ~SpeechDispatcherOutput() override {
        std::lock_guard lock(mutex_);
        if (connection_)
            spd_close(connection_);
    }

    void speak(const std::string& text, const std::string& language) override {
        std::lock_guard lock(mutex_);
        if (!open())
            return;
        spd_cancel(connection_);
        // Unknown languages leave the module's default voice in place.
        spd_set_language(connection_, language.c_str());
        spd_say(connection_, SPD_TEXT, text.c_str());
    }

    void stop() override {
        std::lock_guard lock(mutex_);
        if (connection_)
            spd_cancel(connection_);
    }

private:
    bool open() {
        if (connection_)
            return true;
        if (failed_)
            return false;
        connection_ = spd_open("tandro", "answers", nullptr, SPD_MODE_THREADED);
        if (!connection_) {
            failed_ = true;
            log::Logger("tandro", "speech").error("speech-dispatcher is not reachable; answers stay silent");
        }
        return connection_ != nullptr;
    }

    std::mutex mutex_;
    SPDConnection* connection_ = nullptr;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<SpeechOutput> makeSpeechDispatcherOutput() {
    return std::make_unique<SpeechDispatcherOutput>();
}

bool hasCaptureDevice() {
    // ALSA names capture PCMs pcmC<card>D<device>c; PulseAudio and PipeWire sit on top of them.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("c"))
            return true;
    }
    return false;
}

} // namespace tandro::platform
