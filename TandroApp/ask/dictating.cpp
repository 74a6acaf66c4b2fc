#include "TandroApp/ask/dictating.hpp"

#include "TandroVoice/speech/analyzer_feed.hpp"
#include "TandroVoice/speech/speech_listen_module.hpp"
#include "base/async/serial_queue.hpp"
#include "base/async/spawn.hpp"
#include "base/text/trim.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/speech/speech_module.hpp"

#include <mutex>

namespace tandro {

using platform::TranscriberKind;

namespace {

// Seconds the microphone's start is waited for.
constexpr double microphoneLimit = 5.0;

} // namespace

/// The microphone, made at the first start; only ever touched on the dictation's queue.
struct SystemDictation::Microphone {
    std::unique_ptr<platform::AudioBackend> device;

    void start(const std::function<std::unique_ptr<platform::AudioBackend>()>& make,
               platform::AudioBackend::CaptureHandler handler);
    void stop();
};

/// One listening session: the transcriber, the feed from the microphone into it, and the text so far.
struct SystemDictation::Session {
    std::shared_ptr<platform::SpeechModule> module;
    voice::AnalyzerFeed feed;
    std::function<void(std::string)> heard;
    /// Main thread only: once set, nothing more is handed to `heard`.
    bool ended = false;

    std::mutex lock;
    /// The finished utterances, joined by spaces.
    std::string said;

    /// The whole text heard so far, with this result.
    std::string text(const platform::Transcription& result) {
        const std::string piece = text::trimWhitespaceAndNewlines(result.text);
        std::lock_guard guard(lock);
        std::string whole = said;
        if (!piece.empty())
            whole += (whole.empty() ? "" : " ") + piece;
        if (result.isFinal)
            said = whole;
        return whole;
    }
};

SystemDictation::SystemDictation(DictationSources sources)
    : sources_(std::move(sources)), microphone_(std::make_shared<Microphone>()) {}

SystemDictation::~SystemDictation() {
    stop();
}

rt::Task<bool> SystemDictation::authorize() {
    // The desktop asks nobody for speech recognition; the microphone is allowed when one exists.
    co_return sources_.hasMicrophone&& sources_.hasMicrophone();
}

void SystemDictation::start(std::function<void(std::string)> heard) {
    if (!sources_.recognition)
        throw DictationError(DictationError::Code::noSpeechModel);
    if (!sources_.microphone)
        throw DictationError(DictationError::Code::unavailable);
    auto& recognition = *sources_.recognition;
    const TranscriberKind kind = TranscriberKind::dictation;
    if (!recognition.isAvailable(kind) || recognition.assetInstallation(kind, sources_.locale))
        throw DictationError(DictationError::Code::noSpeechModel);
    const std::string locale = recognition.supportedLocale(kind, sources_.locale).value_or("en-US");
    std::shared_ptr<platform::SpeechModule> module;
    try {
        module = recognition.make(kind, locale, platform::TranscriberOptions{true, true});
    } catch (...) {
        throw DictationError(DictationError::Code::noSpeechModel);
    }
    stop();

    auto session = std::make_shared<Session>();
    session->module = module;
    session->heard = std::move(heard);
    std::weak_ptr<Session> weak = session;
    module->start(
        [weak](platform::Transcription result) {
            auto s = weak.lock();
            if (!s)
                return;
            rt::mainQueue().post([weak, whole = s->text(result)] {
                if (auto live = weak.lock(); live && !live->ended)
                    live->heard(whole);
            });
        },
        [](std::exception_ptr) {
            // Recognition errors end the results; what was heard stays.
        });
    auto stream = rt::AsyncStream<voice::AnalyzerFeed::Input>::make();
    session->feed.configure(module->audioFormat(), stream.second);
    if (!queue_)
        queue_ = std::make_unique<rt::SerialQueue>("tandro.dictation");
    rt::spawn(*queue_, voice::analyze(module, std::move(stream.first)));

    // The microphone's calls block (the sound server's connect and streams): they run on the dictation's
    // queue, waited for with a limit.
    auto microphone = microphone_;
    bool started = false;
    try {
        started = queue_->syncFor(rt::secs(microphoneLimit), [microphone, weak, make = sources_.microphone] {
            microphone->start(make, [weak](const platform::AudioBuffer& buffer, rt::Instant) {
                if (auto s = weak.lock())
                    s->feed.feed(buffer);
            });
        });
        if (!started) {
            // Too late: the start still ends on the queue, and this stop follows it there.
            queue_->send([microphone] { microphone->stop(); });
            throw DictationError(DictationError::Code::unavailable);
        }
    } catch (...) {
        // No transcriber survives a microphone that does not start.
        session->ended = true;
        session->feed.finish();
        module->cancel();
        throw;
    }
    session_ = std::move(session);
}

void SystemDictation::Microphone::start(const std::function<std::unique_ptr<platform::AudioBackend>()>& make,
                                        platform::AudioBackend::CaptureHandler handler) {
    if (!device)
        device = make();
    if (!device)
        throw DictationError(DictationError::Code::unavailable);
    try {
        device->setCaptureHandler(std::move(handler), 1024);
        device->prepare();
        device->start();
    } catch (...) {
        // No tap survives a microphone that does not start.
        device->setCaptureHandler(nullptr);
        device->reset();
        throw;
    }
}

void SystemDictation::Microphone::stop() {
    if (!device)
        return;
    if (device->running())
        device->stop();
    device->setCaptureHandler(nullptr);
}

void SystemDictation::stop() {
    if (queue_)
        queue_->send([microphone = microphone_] { microphone->stop(); });
    if (auto session = std::move(session_)) {
        session->ended = true;
        // The end of the input finishes the transcriber with what it has.
        session->feed.finish();
    }
}

} // namespace tandro
