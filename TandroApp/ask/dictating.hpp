#pragma once

#include "base/async/task.hpp"
#include "core/error.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

namespace platform {
class AudioBackend;
class SpeechRecognition;
} // namespace platform
namespace rt {
class SerialQueue;
}

/// A dictation source. `heard` runs on the main thread with the whole text recognised so far each time it
/// changes.
class Dictating {
public:
    virtual ~Dictating() = default;
    /// Asks for what dictation needs; whether it may run.
    virtual rt::Task<bool> authorize() = 0;
    /// Starts listening; throws DictationError or the audio input's own error.
    virtual void start(std::function<void(std::string)> heard) = 0;
    /// Stops listening; harmless when not listening.
    virtual void stop() = 0;
};

class DictationError : public Error {
public:
    /// `noSpeechModel`: nothing recognises speech here (no recognition, or no model for it installed).
    enum class Code { notAllowed, unavailable, noSpeechModel };
    explicit DictationError(Code code)
        : Error(code == Code::notAllowed      ? "dictation not allowed"
                : code == Code::noSpeechModel ? "dictation has no speech model"
                                              : "dictation unavailable"),
          code(code) {}
    Code code;
};

/// What the desktop's dictation listens with, from the composition root; one missing: dictation is not
/// allowed (no microphone check) or unavailable (no recognition or microphone).
struct DictationSources {
    /// The recognition service (PocketSphinx with the packaged models).
    std::shared_ptr<platform::SpeechRecognition> recognition{};
    /// Makes the microphone once, at the first start, on the dictation's queue (PulseAudio).
    std::function<std::unique_ptr<platform::AudioBackend>()> microphone{};
    /// Whether the machine has a capture device (the desktop's microphone permission).
    std::function<bool()> hasMicrophone{};
    /// The locale heard, a BCP 47 tag or POSIX name (the user's locale); others than the installed models'
    /// are heard as US English.
    std::string locale{};
};

/// The desktop's dictation: the microphone's buffers go to the dictation transcriber, and the text heard so
/// far goes to `heard` on the main thread. No model installed: starting reports it unavailable.
class SystemDictation final : public Dictating {
public:
    explicit SystemDictation(DictationSources sources = {});
    ~SystemDictation() override;
    SystemDictation(const SystemDictation&) = delete;
    SystemDictation& operator=(const SystemDictation&) = delete;

    rt::Task<bool> authorize() override;
    void start(std::function<void(std::string)> heard) override;
    void stop() override;

private:
    struct Microphone;
    struct Session;

    DictationSources sources_;
    // Shared with the calls queued for it.
    std::shared_ptr<Microphone> microphone_;
    std::shared_ptr<Session> session_;
    // Last, so that it goes first: a recognition step still queued must find the session alive.
    std::unique_ptr<rt::SerialQueue> queue_;
};

} // namespace tandro
