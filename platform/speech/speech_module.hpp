#pragma once

#include "platform/audio/audio_buffer.hpp"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// On-device speech recognition. A SpeechRecognition is the machine's recognition service: which transcribers
// it offers, for which locales, and whether their models are installed. A SpeechModule is one transcriber for
// one locale: audio goes in, text results come out.
//
//     auto recognition = platform::makePocketSphinxRecognition();
//     if (auto request = recognition->assetInstallation(kind, "en-US")) request();   // throws when it cannot
//     auto module = recognition->make(kind, "en-US", {});
//     module->start(onResult, onEnd);
//     module->accept(buffer);  ...  module->finish();   // results, then onEnd(nullptr)
namespace tandro::platform {

enum class TranscriberKind { speech, dictation };

/// One recognition result; a volatile one may still change, a final one will not.
struct Transcription {
    std::string text;
    bool isFinal = false;
    bool operator==(const Transcription&) const = default;
};

struct TranscriberOptions {
    /// Report still-changing results as they form.
    bool volatileResults = true;
    /// Finish results often (at every pause) rather than once at the end.
    bool frequentFinalization = true;
};

/// One transcriber. Every member is safe to call from any thread; handlers run on the module's own thread.
class SpeechModule {
public:
    using ResultHandler = std::function<void(Transcription)>;
    /// Called once when results end: null after the last result, or the failure.
    using EndHandler = std::function<void(std::exception_ptr)>;

    virtual ~SpeechModule() = default;

    virtual TranscriberKind kind() const = 0;
    /// The locale it recognises, as a BCP 47 tag.
    virtual std::string locale() const = 0;
    /// The audio format `accept` takes.
    virtual AudioFormat audioFormat() const = 0;
    /// Phrases to expect (names, product words); raises PlatformException when the module cannot take them.
    virtual void setContext(const std::vector<std::string>& phrases) = 0;
    /// Starts reporting; before it, accepted audio waits.
    virtual void start(ResultHandler onResult, EndHandler onEnd) = 0;
    /// Audio in `audioFormat()`; ignored after finish or cancel.
    virtual void accept(const AudioBuffer& buffer) = 0;
    /// No more audio: what is left is recognised, then results end.
    virtual void finish() = 0;
    /// Stops at once: results end without another one.
    virtual void cancel() = 0;
};

/// The machine's speech recognition service.
class SpeechRecognition {
public:
    /// Installs a locale's missing models; raises PlatformException when it cannot.
    using AssetRequest = std::function<void()>;

    virtual ~SpeechRecognition() = default;

    virtual bool isAvailable(TranscriberKind kind) const = 0;
    /// The supported locale that stands for the wanted one (a BCP 47 tag), or none.
    virtual std::optional<std::string> supportedLocale(TranscriberKind kind,
                                                       std::string_view wanted) const = 0;
    /// What installs the models a transcriber needs, or none when they are present.
    virtual std::optional<AssetRequest> assetInstallation(TranscriberKind kind, std::string_view locale) = 0;
    /// Keeps a locale's models; raises PlatformException when it cannot.
    virtual void reserve(std::string_view locale) = 0;
    /// A transcriber; raises PlatformException when its models are missing.
    virtual std::unique_ptr<SpeechModule> make(TranscriberKind kind, std::string_view locale,
                                               TranscriberOptions options) = 0;
};

struct PocketSphinxOptions {
    /// Where the packaged models live; each locale is a folder named after its lower-case tag ("en-us").
    std::filesystem::path modelRoot = "/usr/share/pocketsphinx/model";
};

/// Recognition on CMU PocketSphinx with the packaged models. Both kinds run on the same decoder; a
/// missing model makes the transcribers unavailable and their asset installation fail, since models come
/// only as system packages.
std::shared_ptr<SpeechRecognition> makePocketSphinxRecognition(PocketSphinxOptions options = {});

} // namespace tandro::platform
