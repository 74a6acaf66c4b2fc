#include "platform/lazy/lazy_library.hpp"

#include "platform/audio/voice_processor.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace tandro::platform {
namespace {

// Any library with a function of known result does; zlib's version string starts like its header's.
constexpr const char* zlibName = "libz.so.1";

TANDRO_LAZY_LIBRARY(zlib, zlibName)

TEST(LazyLibrary, ACallThroughItReachesTheLibrarysFunction) {
    const char* version = TANDRO_LAZY(zlib, zlibVersion)();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version[0], ZLIB_VERSION[0]);
    // The same address as the library's own.
    void* opened = ::dlopen(zlibName, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(TANDRO_LAZY(zlib, zlibVersion)), ::dlsym(opened, "zlibVersion"));
    ::dlclose(opened);
}

// A C++ function found by its mangled name: WebRTC's processor is made and processes a frame.
TEST(LazyLibrary, TheVoiceProcessorIsMadeThroughItsLibraryOpenedOnFirstUse) {
    auto processor = makeWebRtcVoiceProcessor();
    ASSERT_NE(processor, nullptr);
    std::vector<float> frame(VoiceProcessor::frameSamples, 0.25f);
    processor->analyzeRender(frame);
    processor->processCapture(frame);
    EXPECT_NE(::dlopen("libwebrtc_audio_processing.so.1", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// What is missing is said, in the loader's words, and the program goes on: the library is not available,
// and a call all the same throws for the caller's error path.
TEST(LazyLibrary, AMissingLibraryIsUnavailableAndACallThrowsTheLoadersMessage) {
    LazyLibrary missing("libtandro-no-such-library.so.0");
    std::string why;
    EXPECT_FALSE(missing.available(&why));
    EXPECT_NE(why.find("libtandro-no-such-library"), std::string::npos) << why;
    try {
        (void)missing.symbol("anything");
        ADD_FAILURE() << "no exception";
    } catch (const LazyLibrary::Missing& e) {
        EXPECT_NE(std::string(e.what()).find("libtandro-no-such-library"), std::string::npos) << e.what();
    }
}

TEST(LazyLibrary, AMissingFunctionThrowsTheLoadersMessageAndTheLibraryStaysUsable) {
    EXPECT_TRUE(zlib().available());
    try {
        (void)zlib().symbol("tandro_no_such_function");
        ADD_FAILURE() << "no exception";
    } catch (const LazyLibrary::Missing& e) {
        EXPECT_NE(std::string(e.what()).find("tandro_no_such_function"), std::string::npos) << e.what();
    }
    EXPECT_NE(TANDRO_LAZY(zlib, zlibVersion)(), nullptr);
}

} // namespace
} // namespace tandro::platform
