/*
 * Scripted speech recognition for tests, in two parts: a service that makes modules and simulates
 * asset installation, and the modules that replay results. The service hands each module its
 * shared script and a new record, and keeps that record, so a test can inspect it after the module
 * is gone. A module takes its handlers in start(), delivers results through emit(), and ends once,
 * by finish(), cancel() or fail(). Handlers are called with the module's mutex released.
 */
#pragma once

#include "platform/exception/platform_exception.hpp"
#include "platform/speech/speech_module.hpp"

#include <map>
#include <mutex>
#include <set>

namespace tandro::platform {

/// A transcriber that plays a script: results handed to `emit` go out at once; `onFinish` results go out
/// when the audio ends. It records what it was given.
class FakeSpeechModule final : public SpeechModule {
public:
    // Shared by the module and the service that made it; the module writes it under its own mutex.
    struct Record {
        std::vector<AudioBuffer> accepted;
        std::vector<std::string> context;
        bool started = false;
        bool finished = false;
        bool cancelled = false;
    };

    FakeSpeechModule(TranscriberKind kind, std::string locale, AudioFormat format,
                     std::shared_ptr<std::vector<Transcription>> onFinish, std::shared_ptr<Record> record,
                     bool refuseContext)
        : kind_(kind), locale_(std::move(locale)), format_(format), onFinish_(std::move(onFinish)),
          record_(std::move(record)), refuseContext_(refuseContext) {}

    TranscriberKind kind() const override { return kind_; }
    std::string locale() const override { return locale_; }
    AudioFormat audioFormat() const override { return format_; }
    void setContext(const std::vector<std::string>& phrases) override {
        // Thrown before the record is touched, so a refused context leaves no trace there.
        if (refuseContext_) {
            throw PlatformException("fake", "no context");
        }
        std::lock_guard lock(mutex_);
        record_->context = phrases;
    }
    void start(ResultHandler onResult, EndHandler onEnd) override {
        std::lock_guard lock(mutex_);
        onResult_ = std::move(onResult);
        onEnd_ = std::move(onEnd);
        record_->started = true;
    }
    void accept(const AudioBuffer& buffer) override {
        std::lock_guard lock(mutex_);
        // Audio that arrives after the end is dropped without an error.
        if (!ended_) {
            record_->accepted.push_back(buffer);
        }
    }
    /// Sends one result now.
    void emit(Transcription t) {
        ResultHandler handler;
        {
            std::lock_guard lock(mutex_);
            // The handler is copied and called outside the lock, so it may call back into this
            // module without a deadlock.
            handler = onResult_;
        }
        if (handler) {
            handler(std::move(t));
        }
    }
    /// Ends the results with a failure.
    void fail(std::exception_ptr error) { end(std::move(error), false); }
    void finish() override { end(nullptr, true); }
    void cancel() override {
        {
            std::lock_guard lock(mutex_);
            // Set even if the module has already ended, so a record can show both finished and
            // cancelled.
            record_->cancelled = true;
        }
        end(nullptr, false);
    }

private:
    // The common end of finish(), cancel() and fail(). The first caller wins and later calls
    // return at once, so the end handler runs at most once. Only finish() plays the script.
    void end(std::exception_ptr error, bool withScript) {
        ResultHandler onResult;
        EndHandler onEnd;
        {
            std::lock_guard lock(mutex_);
            if (ended_) {
                return;
            }
            ended_ = true;
            record_->finished = withScript;
            // Moving the handlers out means their captures are released when this call returns,
            // not when the module is destroyed.
            onResult = std::move(onResult_);
            onEnd = std::move(onEnd_);
        }
        if (withScript && onResult && onFinish_) {
            // The script goes out before the end handler, so the listener gets every scripted
            // result first. It is read only now, so results added after the module was made are
            // included.
            for (const Transcription& t : *onFinish_) {
                onResult(t);
            }
        }
        if (onEnd) {
            onEnd(std::move(error));
        }
    }

    TranscriberKind kind_;
    std::string locale_;
    AudioFormat format_;
    std::shared_ptr<std::vector<Transcription>> onFinish_;
    std::shared_ptr<Record> record_;
    bool refuseContext_;
    std::mutex mutex_;
    ResultHandler onResult_;
    EndHandler onEnd_;
    bool ended_ = false;
};

/// A recognition service the test sets up: which kinds are available, which locales are supported, how
/// many asset installations fail before one succeeds.
class FakeSpeechRecognition final : public SpeechRecognition {
public:
    std::set<TranscriberKind> available{TranscriberKind::speech, TranscriberKind::dictation};
    std::set<std::string> locales{"en-US"};
    /// Locales whose assets are missing until installed.
    std::set<std::string> missingAssets;
    /// Installations that fail before one succeeds.
    int failingInstalls = 0;
    // Copied into a module when it is made, as is format; a later change affects only modules made
    // afterwards.
    bool refuseContext = false;
    AudioFormat format{SampleFormat::int16, 16000.0, 1, true};
    /// Results every made module sends when its audio ends.
    std::shared_ptr<std::vector<Transcription>> script = std::make_shared<std::vector<Transcription>>();

    // Locales in the order they were reserved, repeats kept.
    std::vector<std::string> reserved;
    // Counts attempts, including those that fail.
    int installs = 0;
    /// What each made module was given, and the modules' kinds and locales.
    std::vector<std::shared_ptr<FakeSpeechModule::Record>> records;
    std::vector<std::pair<TranscriberKind, std::string>> made;
    // Not owning: valid only while the caller of make() keeps the module alive.
    FakeSpeechModule* last = nullptr;

    bool isAvailable(TranscriberKind kind) const override { return available.contains(kind); }
    std::optional<std::string> supportedLocale(TranscriberKind, std::string_view wanted) const override {
        // Exact match only: with the default set "en-US" is found and "en" is not.
        if (locales.contains(std::string(wanted))) {
            return std::string(wanted);
        }
        return std::nullopt;
    }
    std::optional<AssetRequest> assetInstallation(TranscriberKind, std::string_view locale) override {
        if (!missingAssets.contains(std::string(locale))) {
            return std::nullopt;
        }
        // Nothing is installed until the request is run. It holds this service by pointer, so the
        // service must outlive it, and its own copy of the name, since the view may not last that
        // long.
        return AssetRequest([this, name = std::string(locale)] {
            ++installs;
            // With failingInstalls at 2, two runs throw and the third clears the locale, leaving
            // installs at 3. A failed run keeps the locale missing, so it can be tried again.
            if (failingInstalls > 0) {
                --failingInstalls;
                throw PlatformException("fake", "install failed");
            }
            missingAssets.erase(name);
        });
    }
    void reserve(std::string_view locale) override { reserved.emplace_back(locale); }
    std::unique_ptr<SpeechModule> make(TranscriberKind kind, std::string_view locale,
                                       TranscriberOptions) override {
        auto record = std::make_shared<FakeSpeechModule::Record>();
        // Each call appends one entry to records and one to made, so the same index in both refers
        // to the same module.
        records.push_back(record);
        made.emplace_back(kind, std::string(locale));
        auto module = std::make_unique<FakeSpeechModule>(kind, std::string(locale), format, script, record,
                                                         refuseContext);
        last = module.get();
        return module;
    }
};

} // namespace tandro::platform
