#include "platform/speech/speech_output.hpp"

#include "base/async/blocking.hpp"
#include "base/async/serial_queue.hpp"
#include "base/log/logger.hpp"

#include <libspeechd.h>

#include <filesystem>
#include <string_view>

#include "platform/speech/speechd_library.hpp" // last: it redirects libspeechd's functions above

namespace tandro::platform {

namespace {

// The connection and its calls, on the output's own queue: speech-dispatcher answers over a socket (and may
// have to be started first), which the caller must not wait for.
struct Dispatcher {
    SPDConnection* connection = nullptr;
    bool failed = false;

    ~Dispatcher() {
        if (connection)
            spd_close(connection);
    }

    bool open() {
        rt::assertBlockingAllowed("speech output");
        if (connection)
            return true;
        if (failed)
            return false;
        if (std::string why; !speechDispatcherLibrary().available(&why)) {
            failed = true;
            log::Logger("tandro", "speech")
                .error("speech-dispatcher's library is missing (%{public}s); answers "
                       "stay silent",
                       why);
            return false;
        }
        connection = spd_open("tandro", "answers", nullptr, SPD_MODE_THREADED);
        if (!connection) {
            failed = true;
            log::Logger("tandro", "speech").error("speech-dispatcher is not reachable; answers stay silent");
        }
        return connection != nullptr;
    }
};

class SpeechDispatcherOutput final : public SpeechOutput {
public:
    ~SpeechDispatcherOutput() override {
        // The queue goes first and runs what was sent; the connection closes after the last call.
        queue_.reset();
    }

    void speak(const std::string& text, const std::string& language) override {
        queue_->send([dispatcher = dispatcher_, text, language] {
            if (!dispatcher->open())
                return;
            spd_cancel(dispatcher->connection);
            // Unknown languages leave the module's default voice in place.
            spd_set_language(dispatcher->connection, language.c_str());
            spd_say(dispatcher->connection, SPD_TEXT, text.c_str());
        });
    }

    void stop() override {
        queue_->send([dispatcher = dispatcher_] {
            rt::assertBlockingAllowed("speech output");
            if (dispatcher->connection)
                spd_cancel(dispatcher->connection);
        });
    }

private:
    std::shared_ptr<Dispatcher> dispatcher_ = std::make_shared<Dispatcher>();
    std::unique_ptr<rt::SerialQueue> queue_ = std::make_unique<rt::SerialQueue>("tandro.speech");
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
