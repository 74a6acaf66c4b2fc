/*
 * Simulates a sound device with a self-rescheduling tick on a serial queue. Each tick works out
 * from the clock how much playback is due, moves it from the playback line to the record of played
 * samples, then delivers one capture buffer taken from the loaded or fed input. One mutex guards
 * the state shared by the callers and the tick, and handlers are called only after it is released.
 * Starting, stopping and a configuration change raise an epoch number, which makes ticks queued by
 * an earlier run return without effect.
 */
#include "platform/audio/file_audio_backend.hpp"

#include "base/async/clock.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/exception/platform_exception.hpp"

#include <cmath>

namespace tandro::platform {

FileAudioBackend::FileAudioBackend(FileAudioOptions options)
    : options_(std::move(options)), queue_("file-audio") {
    deviceFormat_ = {SampleFormat::float32, options_.captureRate, options_.captureChannels, true};
    // The file's own rate and channel count replace the configured ones. Samples are stored
    // interleaved: two stereo frames become L0 R0 L1 R1.
    if (options_.input) {
        const AudioBuffer wav = readWav(*options_.input);
        deviceFormat_.rate = wav.format.rate;
        deviceFormat_.channels = wav.format.channels;
        input_.reserve(static_cast<std::size_t>(wav.frames) * wav.format.channels);
        for (std::uint32_t i = 0; i < wav.frames; ++i) {
            for (std::uint32_t c = 0; c < wav.format.channels; ++c) {
                input_.push_back(wav.sample(i, c));
            }
        }
    }
}

FileAudioBackend::~FileAudioBackend() {
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        running_ = false;
    }
    // Outside the locked block, because `flushOutput` takes the mutex again through `played`.
    flushOutput();
}

// `played_` is never cleared, so each call passes the whole playback since construction, across
// restarts, to `writeWav`.
void FileAudioBackend::flushOutput() {
    if (!options_.output) {
        return;
    }
    std::vector<float> samples = played();
    try {
        writeWav(*options_.output, samples, options_.playbackRate);
    } catch (const std::exception&) {
        // Nowhere to report it: the file device is for tests and machines without sound.
    }
}

AudioFormat FileAudioBackend::inputFormat() {
    std::lock_guard lock(mutex_);
    // Processed capture is mono at the processor's rate, whatever the device delivers.
    if (vpOn_) {
        return {SampleFormat::float32, VoiceProcessor::rate, 1, true};
    }
    return deviceFormat_;
}

void FileAudioBackend::setVoiceProcessing(bool on) {
    if (!on) {
        std::lock_guard lock(mutex_);
        processed_.reset();
        vpOn_ = false;
        return;
    }
    bool refuse;
    {
        std::lock_guard lock(mutex_);
        if (vpOn_) {
            return;
        }
        refuse = refuseVp_;
    }
    // The processor is made without the lock, so ticks and other calls are not held up meanwhile.
    // A refusal, an absent factory and a null result all end in the same exception, with the
    // earlier state untouched.
    std::unique_ptr<VoiceProcessor> processor;
    if (!refuse && options_.makeProcessor) {
        processor = options_.makeProcessor();
    }
    if (!processor) {
        throw PlatformException("VoiceProcessingUnavailable",
                                "voice processing cannot be had on this device");
    }
    auto processed = std::make_unique<VoiceProcessedInput>(std::move(processor), options_.playbackRate);
    std::lock_guard lock(mutex_);
    // `processed_` and `vpOn_` change together under the lock; `gainControl` relies on this when
    // it dereferences `processed_` after testing only `vpOn_`.
    processed_ = std::move(processed);
    vpOn_ = true;
}

bool FileAudioBackend::voiceProcessing() const {
    std::lock_guard lock(mutex_);
    return vpOn_;
}

std::optional<bool> FileAudioBackend::gainControl() const {
    std::lock_guard lock(mutex_);
    if (!vpOn_) {
        return std::nullopt;
    }
    return processed_->gainControl();
}

void FileAudioBackend::setCaptureHandler(CaptureHandler handler, std::uint32_t frames) {
    std::lock_guard lock(mutex_);
    capture_ = std::move(handler);
    // At least one frame, since with 0 the next tick would fall due at the start time again and
    // again.
    frames_ = std::max<std::uint32_t>(1, frames);
}

void FileAudioBackend::prepare() {
    std::lock_guard lock(mutex_);
    prepared_ = true;
}

void FileAudioBackend::start() {
    rt::Duration delay;
    {
        std::lock_guard lock(mutex_);
        if (running_) {
            return;
        }
        delay = startDelay_;
    }
    // Sleeps without the lock, so other calls go through during the delay; a reason given to
    // `failStart` in that time still counts, as it is read afterwards.
    if (delay > rt::Duration::zero()) {
        rt::blockingSleep(delay);
    }
    std::uint64_t epoch;
    {
        std::lock_guard lock(mutex_);
        if (failStart_) {
            throw PlatformException("AudioDeviceStart", *failStart_);
        }
        running_ = true;
        prepared_ = false;
        ++starts_;
        // A new epoch for each run: if run 1 has epoch 1, stop makes it 2 and the next start 3, so
        // a leftover tick carrying 1 is dropped.
        epoch = ++epoch_;
        startedAt_ = rt::clock().now();
        ticks_ = 0;
        position_ = line_.taken();
    }
    queue_.post([this, epoch] { tick(epoch); });
}

void FileAudioBackend::tick(std::uint64_t epoch) {
    CaptureHandler handler;
    AudioBuffer buffer;
    std::vector<std::function<void()>> done;
    rt::Instant at;
    {
        std::lock_guard lock(mutex_);
        if (epoch != epoch_ || !running_) {
            return;
        }
        at = rt::clock().now();
        // Playback up to now, at the playback rate, while the player plays.
        const double elapsed = rt::toSecs(at - startedAt_);
        const auto target = static_cast<std::uint64_t>(std::floor(elapsed * options_.playbackRate));
        if (playing_) {
            // At 48000 Hz, 0.5 s after the start gives target 24000; with position 23000, 1000
            // samples are due. If fewer are queued, `take` returns what there is and no silence is
            // added.
            const std::uint64_t due = target > position_ ? target - position_ : 0;
            std::vector<float> out = line_.take(static_cast<std::size_t>(due));
            for (float& x : out) {
                x *= volume_;
            }
            // The processor is given the playback after volume, and before this tick's capture is
            // processed.
            if (processed_) {
                processed_->render(out);
            }
            played_.insert(played_.end(), out.begin(), out.end());
        }
        // Moves on even while the player is stopped, so that time is not made up for when it
        // starts again.
        position_ = target;
        // Judged by samples really taken, not by the clock: a completion comes due once the last
        // sample of its block has left the line.
        done = line_.due(line_.taken());

        // One capture buffer per tick, read at the device's rate.
        const std::size_t channels = deviceFormat_.channels;
        // Starts as silence, so whatever the input cannot fill stays zero. `inputAt_` advances
        // only over real samples and is kept across restarts.
        std::vector<float> frames(static_cast<std::size_t>(frames_) * channels, 0.0f);
        for (std::size_t i = 0; i < frames.size() && inputAt_ < input_.size(); ++i) {
            frames[i] = input_[inputAt_++];
        }
        buffer = AudioBuffer::fromFloats(frames, deviceFormat_.rate, deviceFormat_.channels);
        if (processed_) {
            buffer = processed_->capture(buffer);
        }
        handler = capture_;
        ++ticks_;
        // Counted from the start time rather than from now, so late ticks do not add up to drift.
        // With 1024 frames at 48000 Hz, the tick after the third is due at 64 ms.
        const rt::Instant next =
            startedAt_ + rt::secs(static_cast<double>(ticks_ * frames_) / deviceFormat_.rate);
        queue_.at(next, [this, epoch] { tick(epoch); });
    }
    // The lock is released by now, so completions and the capture handler may call back into the
    // backend, for example to schedule more or to stop.
    for (auto& played : done) {
        played();
    }
    if (handler && buffer.frames > 0) {
        handler(buffer, at);
    }
}

void FileAudioBackend::stop() {
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        running_ = false;
        playing_ = false;
        // Completions still waiting are dropped without being called.
        line_.discard();
    }
    flushOutput();
}

void FileAudioBackend::reset() {
    std::lock_guard lock(mutex_);
    prepared_ = false;
    line_.discard();
}

bool FileAudioBackend::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void FileAudioBackend::setConfigurationChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    configChanged_ = std::move(handler);
}

double FileAudioBackend::playbackRate() const {
    return options_.playbackRate;
}

void FileAudioBackend::startPlayer() {
    std::lock_guard lock(mutex_);
    playing_ = true;
}

void FileAudioBackend::stopPlayer() {
    std::lock_guard lock(mutex_);
    playing_ = false;
    line_.discard();
}

bool FileAudioBackend::playerPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void FileAudioBackend::setPlayerVolume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = volume;
}

void FileAudioBackend::schedule(std::vector<float> samples, std::function<void()> played) {
    std::lock_guard lock(mutex_);
    line_.schedule(std::move(samples), std::move(played));
}

// Silence already delivered does not use up input, so samples fed after the input ran out are
// heard from their first one at the next tick.
void FileAudioBackend::feed(std::span<const float> samples) {
    std::lock_guard lock(mutex_);
    input_.insert(input_.end(), samples.begin(), samples.end());
}

void FileAudioBackend::failStart(std::optional<std::string> reason) {
    std::lock_guard lock(mutex_);
    failStart_ = std::move(reason);
}

void FileAudioBackend::delayStart(rt::Duration delay) {
    std::lock_guard lock(mutex_);
    startDelay_ = delay;
}

void FileAudioBackend::refuseVoiceProcessing(bool refuse) {
    std::lock_guard lock(mutex_);
    refuseVp_ = refuse;
}

// Unlike `stop`, this leaves scheduled audio in the line and does not write the output file. The
// handler is copied and called without the lock, so it may start the backend again.
void FileAudioBackend::changeConfiguration() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        running_ = false;
        playing_ = false;
        handler = configChanged_;
    }
    if (handler) {
        handler();
    }
}

std::vector<float> FileAudioBackend::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

int FileAudioBackend::starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

float FileAudioBackend::playerVolume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

std::unique_ptr<AudioBackend> makeFileAudioBackend(FileAudioOptions options) {
    return std::make_unique<FileAudioBackend>(std::move(options));
}

} // namespace tandro::platform
