#pragma once

#include <memory>
#include <string>

namespace tandro::platform {

/// The system's speech synthesiser. Calls return at once; speech goes on in the background.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    /// Cuts off any speech at once, then speaks `text` in the voice for `language` ("en-US"), or the default
    /// voice when the system has none for it.
    virtual void speak(const std::string& text, const std::string& language) = 0;
    /// Stops speaking at once; harmless when silent.
    virtual void stop() = 0;
};

/// speech-dispatcher, reached on a queue of its own. When its daemon cannot be reached the output stays
/// silent (and logs that once).
std::unique_ptr<SpeechOutput> makeSpeechDispatcherOutput();

/// Whether the machine has an audio capture device (the desktop's microphone permission: granted when one
/// exists).
bool hasCaptureDevice();

} // namespace tandro::platform
