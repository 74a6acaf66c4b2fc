#include "TandroApp/ask/dictating.hpp"

#include "platform/speech/speech_output.hpp"

namespace tandro {

SystemDictation::SystemDictation(std::function<bool()> hasMicrophone)
    : hasMicrophone_(hasMicrophone ? std::move(hasMicrophone)
                                   : std::function<bool()>(platform::hasCaptureDevice)) {}

rt::Task<bool> SystemDictation::authorize() {
    // The desktop asks nobody for speech recognition; the microphone is allowed when one exists.
    co_return hasMicrophone_();
}

void SystemDictation::start(std::function<void(std::string)>) {
    throw DictationError(DictationError::Code::unavailable);
}

} // namespace tandro
