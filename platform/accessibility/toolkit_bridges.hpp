#pragma once

namespace tandro::platform {

/// Keeps another toolkit's accessibility bridge out of the process while it lives: GTK's (at-spi2's ATK
/// bridge), which a platform theme loads with GTK, would put the program on the accessibility bus a second
/// time beside Qt's bridge, and share libatspi's one connection of the process with the reader of other
/// programs. Made first thing in `main`, before any thread, and ended once the application object (and
/// with it the platform theme) is made, so that the programs the program starts keep their own bridges.
class OtherBridgesKeptOut {
public:
    OtherBridgesKeptOut();
    ~OtherBridgesKeptOut();
    OtherBridgesKeptOut(const OtherBridgesKeptOut&) = delete;
    OtherBridgesKeptOut& operator=(const OtherBridgesKeptOut&) = delete;

private:
    bool loadedBefore_;
    bool set_ = false;
};

/// Whether a value of NO_AT_BRIDGE (none: unset) keeps GTK's bridge out, read as the bridge reads it as it
/// starts: its number, as C's atoi takes it, is 1 (" 1", "+1", "01", "1 yes"); "0", "2", "", "yes" let it in.
[[nodiscard]] bool bridgeKeptOut(const char* value);

/// Whether another library of the process may share libatspi's one connection: GTK's accessibility bridge
/// is loaded, and was not kept out as it started. The reader of other programs then makes no call.
[[nodiscard]] bool atspiConnectionShared();

} // namespace tandro::platform
