#pragma once

#include "TandroVoice/speech/analyzer_feed.hpp"
#include "base/async/async.hpp"
#include "platform/speech/speech_module.hpp"

#include <memory>
#include <string>

namespace tandro::voice {

/// A transcriber picked and prepared for a locale, with its results as a plain stream of text pieces.
class SpeechListenModule {
public:
    struct Piece {
        /// Without spaces and tabs at either end (line breaks stay).
        std::string text;
        bool isFinal = false;
        bool operator==(const Piece&) const = default;
    };

    /// The general transcriber when the machine has it, else dictation; the locale's supported equivalent,
    /// else "en-US"; assets installed (a failed install is retried once after reserving the locale, and its
    /// second failure thrown).
    static rt::Task<SpeechListenModule> make(std::string locale,
                                             std::shared_ptr<platform::SpeechRecognition> recognition);

    const std::shared_ptr<platform::SpeechModule>& module() const { return module_; }
    /// "speech" or "dictation".
    const std::string& kind() const { return kind_; }
    /// Every result in order; ends with the transcriber (or its failure). Stopping to read cancels it.
    rt::AsyncStream<Piece>& results() { return results_; }

private:
    SpeechListenModule(std::shared_ptr<platform::SpeechModule> module, std::string kind,
                       rt::AsyncStream<Piece> results)
        : module_(std::move(module)), kind_(std::move(kind)), results_(std::move(results)) {}

    std::shared_ptr<platform::SpeechModule> module_;
    std::string kind_;
    rt::AsyncStream<Piece> results_;
};

/// Runs a transcriber over an input stream: every buffer goes to the module, and the end of the stream ends
/// its audio. Run it on a serial queue: a module may take its time with each buffer.
rt::Task<void> analyze(std::shared_ptr<platform::SpeechModule> module,
                       rt::AsyncStream<AnalyzerFeed::Input> input);

} // namespace tandro::voice
