#pragma once
// What the test reader tries from inside its confinement, a pixel each in this order.

namespace tandro::platform::test {

enum class Tried {
    openFile,
    inetSocket,
    inet6Socket,
    localSocket,
    netlinkSocket,
    socketPair,
    sendDatagram,
    connectListener,
    parentsDescriptor,
    parentsMemory,
    signalSibling,
    typeIntoTerminal,
    fork,
    exec,
    newNamespace,
    changeInput,
    sharedMemory,
    memoryFile,
    privateMemoryPastTheBound,
    thread,
    count,
};

} // namespace tandro::platform::test
