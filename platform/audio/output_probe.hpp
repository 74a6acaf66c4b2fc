#pragma once

#include <memory>

namespace tandro::platform {

/// Whether some program is playing sound through the default output. Synchronous; any thread.
class OutputProbe {
public:
    virtual ~OutputProbe() = default;
    /// True only when the default output is known and running; every failure is false.
    virtual bool outputInUse() = 0;
};

/// The sound server's default sink (PulseAudio, or PipeWire through its Pulse server): in use while its
/// state is RUNNING. Each call opens its own connection, never starts a server, and gives up (false) after
/// two seconds without an answer.
std::unique_ptr<OutputProbe> makeLinuxOutputProbe();

/// Whether the sound server offers a source that is not the monitor of an output (a microphone, or a
/// virtual one). Synchronous, any thread; the same connection rules and limit as the output probe.
bool soundServerHasSource();

} // namespace tandro::platform
