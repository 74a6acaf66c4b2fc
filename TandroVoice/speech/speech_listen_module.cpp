/*
 * Prepares a transcriber for a locale and turns its callbacks into an async stream. make picks the
 * kind, installs the assets and starts the module before it returns; analyze then feeds audio
 * buffers to that module, and what it recognizes arrives on the stream made earlier.
 */
#include "TandroVoice/speech/speech_listen_module.hpp"

#include "base/text/trim.hpp"

namespace tandro::voice {

using platform::TranscriberKind;

namespace {

void installAssets(platform::SpeechRecognition& recognition, TranscriberKind kind,
                   const std::string& locale) {
    if (auto request = recognition.assetInstallation(kind, locale)) {
        (*request)();
    }
}

} // namespace

rt::Task<SpeechListenModule>
SpeechListenModule::make(std::string locale, std::shared_ptr<platform::SpeechRecognition> recognition) {
    const TranscriberKind kind = recognition->isAvailable(TranscriberKind::speech)
                                     ? TranscriberKind::speech
                                     : TranscriberKind::dictation;
    const std::string chosen = recognition->supportedLocale(kind, locale).value_or("en-US");
    platform::TranscriberOptions options;
    options.volatileResults = true;
    options.frequentFinalization = kind == TranscriberKind::dictation;
    try {
        installAssets(*recognition, kind, chosen);
    } catch (...) {
        // A failure to reserve is swallowed so that the second installation still runs. An
        // exception from that one leaves the coroutine, and no module is made.
        try {
            recognition->reserve(chosen);
        } catch (...) {
            // Only the second installation's answer counts.
        }
        installAssets(*recognition, kind, chosen);
    }
    std::shared_ptr<platform::SpeechModule> module = recognition->make(kind, chosen, options);
    // No structured bindings in a coroutine: g++ 12 mislays them in the frame.
    auto stream = rt::AsyncStream<Piece>::make();
    auto& out = stream.second;
    // The module is given callbacks that hold the stream's output, so a strong pointer in the
    // termination handler could close an ownership cycle. The handler therefore cancels the module
    // only if it still exists.
    std::weak_ptr<platform::SpeechModule> weak = module;
    out.onTermination([weak] {
        if (auto m = weak.lock()) {
            m->cancel();
        }
    });
    module->start(
        [out](platform::Transcription t) {
            out.yield(Piece{text::trimSpacesAndTabs(t.text), t.isFinal});
        },
        [out](std::exception_ptr error) {
            if (error) {
                out.finish(error);
            } else {
                out.finish();
            }
        });
    co_return SpeechListenModule(std::move(module), kind == TranscriberKind::speech ? "speech" : "dictation",
                                 std::move(stream.first));
}

rt::Task<void> analyze(std::shared_ptr<platform::SpeechModule> module,
                       rt::AsyncStream<AnalyzerFeed::Input> input) {
    while (true) {
        auto buffer = co_await input.next();
        if (!buffer) {
            break;
        }
        module->accept(*buffer);
    }
    // Reached once the input stream has ended, after the last buffer was accepted, so the module
    // learns that no more audio follows.
    module->finish();
}

} // namespace tandro::voice
