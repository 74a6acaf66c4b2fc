/*
 * Recognises speech with PocketSphinx from model folders on disk, such as en-us. The service half
 * maps a requested locale to a folder, checks its files and builds one decoder module per request.
 * In the module, accepted audio waits until start, then goes through the decoder chunk by chunk;
 * changing and final texts are gathered under one mutex and handed to the result handler after it
 * is released. finish flushes a last final text, cancel drops it, and whichever comes first closes
 * the module for good.
 */
#include "platform/exception/platform_exception.hpp"
#include "platform/speech/speech_module.hpp"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/speech/pocketsphinx_library.hpp" // last: it redirects PocketSphinx's functions above

namespace tandro::platform {

namespace {

namespace fs = std::filesystem;

// A BCP 47 tag or POSIX name ("en_US.UTF-8") as the model folder's name ("en-us").
std::string folderName(std::string_view tag) {
    std::string out(tag.substr(0, tag.find_first_of(".@")));
    std::replace(out.begin(), out.end(), '_', '-');
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Upper-cases what follows the first dash: "en-us" gives "en-US", while "fr" has no dash and stays
// as it is.
std::string canonicalTag(const std::string& folder) {
    std::string out = folder;
    const std::size_t dash = out.find('-');
    if (dash != std::string::npos) {
        std::transform(out.begin() + static_cast<std::ptrdiff_t>(dash), out.end(),
                       out.begin() + static_cast<std::ptrdiff_t>(dash),
                       [](unsigned char c) { return std::toupper(c); });
    }
    return out;
}

struct ModelFiles {
    fs::path acoustic;
    fs::path language;
    fs::path dictionary;

    // The error_code overloads turn a missing or unreadable path into false instead of an
    // exception. The acoustic model is a folder, so its mdef file stands in for it.
    bool present() const {
        std::error_code ec;
        return fs::is_regular_file(acoustic / "mdef", ec) && fs::is_regular_file(language, ec) &&
               fs::is_regular_file(dictionary, ec);
    }
};

// For root R and "en-us": R/en-us/en-us, R/en-us/en-us.lm.bin and R/en-us/cmudict-en-us.dict.
// Builds paths without touching the disk; present() tells whether they exist.
ModelFiles modelFiles(const fs::path& root, const std::string& folder) {
    const fs::path dir = root / folder;
    return {dir / folder, dir / (folder + ".lm.bin"), dir / ("cmudict-" + folder + ".dict")};
}

class PocketSphinxModule final : public SpeechModule {
public:
    PocketSphinxModule(TranscriberKind kind, std::string locale, const ModelFiles& files,
                       TranscriberOptions options)
        : kind_(kind), locale_(std::move(locale)), options_(options) {
        err_set_logfp(nullptr);
        cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", files.acoustic.c_str(), "-lm",
                                       files.language.c_str(), "-dict", files.dictionary.c_str(), nullptr);
        if (!config) {
            throw PlatformException("pocketsphinx", "the model for " + locale_ + " does not load");
        }
        decoder_ = ps_init(config);
        // The decoder holds its own reference to the configuration, so this one is dropped whether
        // or not ps_init succeeded.
        cmd_ln_free_r(config);
        if (!decoder_ || ps_start_utt(decoder_) < 0) {
            // A throwing constructor skips the destructor, so a decoder that was made but did not
            // start is freed here.
            if (decoder_) {
                ps_free(decoder_);
            }
            throw PlatformException("pocketsphinx", "the decoder for " + locale_ + " does not start");
        }
    }

    ~PocketSphinxModule() override { ps_free(decoder_); }

    TranscriberKind kind() const override { return kind_; }
    std::string locale() const override { return locale_; }
    AudioFormat audioFormat() const override { return {SampleFormat::int16, 16000.0, 1, true}; }

    void setContext(const std::vector<std::string>& phrases) override {
        // The packaged language model already covers its dictionary; the phrases are kept for the record.
        std::lock_guard lock(mutex_);
        context_ = phrases;
    }

    void start(ResultHandler onResult, EndHandler onEnd) override {
        std::vector<std::int16_t> waiting;
        {
            std::lock_guard lock(mutex_);
            onResult_ = std::move(onResult);
            onEnd_ = std::move(onEnd);
            started_ = true;
            // Takes the early audio out under the lock; process locks mutex_ itself, and one
            // thread cannot lock a std::mutex twice.
            waiting.swap(waiting_);
        }
        if (!waiting.empty()) {
            process(waiting);
        }
    }

    void accept(const AudioBuffer& buffer) override {
        if (buffer.format != audioFormat() || buffer.planes.empty()) {
            return;
        }
        // Takes the smaller of the stated frames and what the plane holds at two bytes a sample:
        // 160 frames with 300 bytes give 150 samples, so the copy stays inside the plane.
        std::vector<std::int16_t> samples(std::min<std::size_t>(buffer.frames, buffer.planes[0].size() / 2));
        if (!samples.empty()) {
            std::memcpy(samples.data(), buffer.planes[0].data(), samples.size() * 2);
        }
        {
            std::lock_guard lock(mutex_);
            if (ended_) {
                return;
            }
            if (!started_) {
                waiting_.insert(waiting_.end(), samples.begin(), samples.end());
                return;
            }
        }
        process(samples);
    }

    void finish() override {
        std::vector<Transcription> out;
        EndHandler onEnd;
        ResultHandler onResult;
        {
            std::lock_guard lock(mutex_);
            if (ended_) {
                return;
            }
            // Set before the lock is released, so later accept, finish and cancel calls return
            // early and onEnd runs at most once.
            ended_ = true;
            if (!waiting_.empty()) {
                ps_process_raw(decoder_, waiting_.data(), waiting_.size(), FALSE, FALSE);
                waiting_.clear();
            }
            endUtterance(out);
            onEnd = std::move(onEnd_);
            onResult = std::move(onResult_);
        }
        deliver(onResult, out);
        if (onEnd) {
            onEnd(nullptr);
        }
    }

    void cancel() override {
        EndHandler onEnd;
        {
            std::lock_guard lock(mutex_);
            if (ended_) {
                return;
            }
            ended_ = true;
            // Ends the utterance without asking for its text, so no final result comes from it.
            ps_end_utt(decoder_);
            onEnd = std::move(onEnd_);
            onResult_ = nullptr;
        }
        if (onEnd) {
            onEnd(nullptr);
        }
    }

private:
    void process(const std::vector<std::int16_t>& samples) {
        std::vector<Transcription> out;
        ResultHandler onResult;
        {
            std::lock_guard lock(mutex_);
            // Checked again because accept gave up the lock before calling: finish or cancel may
            // have closed the utterance in between.
            if (ended_) {
                return;
            }
            ps_process_raw(decoder_, samples.data(), samples.size(), FALSE, FALSE);
            const bool inSpeech = ps_get_in_speech(decoder_) != 0;
            // Speech before this chunk and silence after it mark a pause: the utterance becomes a
            // final result and a new one starts for the next audio. Without frequentFinalization
            // pauses cut nothing and the text stays one utterance until finish.
            if (options_.frequentFinalization && inSpeech_ && !inSpeech) {
                endUtterance(out);
                ps_start_utt(decoder_);
            } else if (options_.volatileResults) {
                int32 score = 0;
                const char* hyp = ps_get_hyp(decoder_, &score);
                const std::string text = hyp ? hyp : "";
                // Repeats are skipped: if three chunks yield "hello", "hello", "hello world", two
                // results go out.
                if (!text.empty() && text != lastVolatile_) {
                    lastVolatile_ = text;
                    out.push_back({text, false});
                }
            }
            inSpeech_ = inSpeech;
            onResult = onResult_;
        }
        deliver(onResult, out);
    }

    // Under the lock.
    void endUtterance(std::vector<Transcription>& out) {
        ps_end_utt(decoder_);
        int32 score = 0;
        const char* hyp = ps_get_hyp(decoder_, &score);
        // An empty final still goes out when a volatile text was shown, so the listener can
        // replace text the decoder has since withdrawn; with neither, silence reports nothing.
        if ((hyp && *hyp) || !lastVolatile_.empty()) {
            out.push_back({hyp ? hyp : "", true});
        }
        lastVolatile_.clear();
    }

    // Called after mutex_ is released, on the caller's thread, so a handler may call back into the
    // module without deadlock.
    static void deliver(const ResultHandler& onResult, const std::vector<Transcription>& results) {
        if (onResult) {
            for (const Transcription& t : results) {
                onResult(t);
            }
        }
    }

    TranscriberKind kind_;
    std::string locale_;
    TranscriberOptions options_;
    ps_decoder_t* decoder_ = nullptr;
    // Guards the decoder as well as the fields below, and is held while decoding: calls that need
    // it from other threads wait for the chunk to finish.
    std::mutex mutex_;
    ResultHandler onResult_;
    EndHandler onEnd_;
    bool started_ = false;
    bool ended_ = false;
    bool inSpeech_ = false;
    std::string lastVolatile_;
    std::vector<std::int16_t> waiting_;
    std::vector<std::string> context_;
};

class PocketSphinxRecognition final : public SpeechRecognition {
public:
    explicit PocketSphinxRecognition(PocketSphinxOptions options) : options_(std::move(options)) {}

    bool isAvailable(TranscriberKind) const override {
        std::error_code ec;
        // If the root cannot be opened the iterator starts at its end, so the answer is false.
        for (const auto& entry : fs::directory_iterator(options_.modelRoot, ec)) {
            const std::string folder = entry.path().filename().string();
            if (modelFiles(options_.modelRoot, folder).present()) {
                return true;
            }
        }
        return false;
    }

    std::optional<std::string> supportedLocale(TranscriberKind, std::string_view wanted) const override {
        std::string folder = folderName(wanted);
        if (folder.find('-') == std::string::npos) {
            // A bare language stands for the one region installed for it.
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(options_.modelRoot, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with(folder + "-") && modelFiles(options_.modelRoot, name).present()) {
                    return canonicalTag(name);
                }
            }
            return std::nullopt;
        }
        // A tag with a region must match exactly: "en-GB" yields none when just en-us is
        // installed.
        if (modelFiles(options_.modelRoot, folder).present()) {
            return canonicalTag(folder);
        }
        return std::nullopt;
    }

    std::optional<AssetRequest> assetInstallation(TranscriberKind, std::string_view locale) override {
        // Expects a tag with its region, as supportedLocale returns it: a bare "en" would be
        // looked up as a folder named en.
        const std::string folder = folderName(locale);
        if (modelFiles(options_.modelRoot, folder).present()) {
            return std::nullopt;
        }
        // Models arrive only as system packages; nothing can be fetched from here.
        return AssetRequest([folder] {
            throw PlatformException("pocketsphinx", "no speech model for " + folder +
                                                        " is installed (package pocketsphinx-" + folder +
                                                        ")");
        });
    }

    void reserve(std::string_view) override {}

    std::unique_ptr<SpeechModule> make(TranscriberKind kind, std::string_view locale,
                                       TranscriberOptions options) override {
        const std::string folder = folderName(locale);
        const ModelFiles files = modelFiles(options_.modelRoot, folder);
        if (!files.present()) {
            throw PlatformException("pocketsphinx", "no speech model for " + folder + " is installed");
        }
        // Comes before the constructor, whose first PocketSphinx call needs the library; a missing
        // one is thus reported with its reason.
        if (std::string why; !pocketSphinxLibrary().available(&why)) {
            throw PlatformException("pocketsphinx", "speech recognition is not available: " + why);
        }
        return std::make_unique<PocketSphinxModule>(kind, canonicalTag(folder), files, options);
    }

private:
    PocketSphinxOptions options_;
};

} // namespace

std::shared_ptr<SpeechRecognition> makePocketSphinxRecognition(PocketSphinxOptions options) {
    return std::make_shared<PocketSphinxRecognition>(std::move(options));
}

} // namespace tandro::platform
