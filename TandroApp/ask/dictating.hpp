#pragma once

#include "base/async/task.hpp"
#include "core/error.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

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
    enum class Code { notAllowed, unavailable };
    explicit DictationError(Code code)
        : Error(code == Code::notAllowed ? "dictation not allowed" : "dictation unavailable"), code(code) {}
    Code code;
};

/// The desktop's dictation: the microphone counts as allowed when the machine has a capture device; the
/// speech recogniser is not on this desktop yet, so starting reports it unavailable.
class SystemDictation final : public Dictating {
public:
    explicit SystemDictation(std::function<bool()> hasMicrophone = {});

    rt::Task<bool> authorize() override;
    void start(std::function<void(std::string)> heard) override;
    void stop() override {}

private:
    std::function<bool()> hasMicrophone_;
};

} // namespace tandro
