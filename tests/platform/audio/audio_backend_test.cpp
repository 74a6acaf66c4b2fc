// The backend contract, run on the file backend (virtual clock) and on PulseAudio (a private server with a
// null sink and source that scripts/test starts; the suite is skipped, saying why, when none answers).
#include "base/async/blocking.hpp"
#include "base/async/test_world.hpp"
#include "platform/audio/file_audio_backend.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/exception/platform_exception.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tandro::platform {
namespace {

// A 440 Hz sine of n samples, starting at zero. At 48000 Hz one wave takes about 109 samples, and
// the default peak of 0.3 stays well inside the range of -1 to 1.
std::vector<float> tone(std::size_t n, double rate, float amp = 0.3f) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] =
            amp * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / rate));
    }
    return out;
}

enum class Kind { file, pulse };

// Backend callbacks fill the counters and lists below, so these are shared under the mutex. The
// world is declared before the backend, which is therefore destroyed first, while the virtual
// clock is still there.
struct BackendContract : ::testing::TestWithParam<Kind> {
    std::unique_ptr<rt::test::World> world;
    std::unique_ptr<AudioBackend> backend;
    std::mutex mutex;
    std::vector<int> played;
    std::vector<rt::Duration> playedAfter;
    std::size_t buffers = 0;
    AudioFormat lastFormat;

    // The file backend gets its world before it is made. For PulseAudio the world stays null,
    // which is how pass() knows to sleep in real time.
    void SetUp() override {
        if (GetParam() == Kind::file) {
            world = std::make_unique<rt::test::World>(rt::test::World::Threads::real);
            backend = makeFileAudioBackend({});
            return;
        }
        try {
            backend = makePulseAudioBackend({});
        } catch (const PlatformException& e) {
            GTEST_SKIP()
                << "no PulseAudio server to test against (scripts/test starts one with a null sink and "
                   "source): "
                << e.what();
        }
    }

    // Lets time pass: virtual for the file device, real for a sound server.
    void pass(rt::Duration d) {
        if (world) {
            world->advance(d);
            world->settle();
        } else {
            std::this_thread::sleep_for(d);
        }
    }
    // Polls in steps of 20 ms, so a limit of 10 s means at most 500 steps and one last look. The
    // condition runs with the mutex held and must not lock it again.
    bool passUntil(const std::function<bool()>& done, rt::Duration limit) {
        const auto step = std::chrono::milliseconds(20);
        for (rt::Duration waited{0}; waited < limit; waited += step) {
            {
                // The lock ends with this block, before time passes: the callbacks need the same
                // mutex and could not get in otherwise.
                std::lock_guard lock(mutex);
                if (done()) {
                    return true;
                }
            }
            pass(step);
        }
        std::lock_guard lock(mutex);
        return done();
    }
    void capture() {
        // The handler keeps a pointer to the fixture, so a test that captures stops the backend
        // before it ends.
        backend->setCaptureHandler([this](const AudioBuffer& b, rt::Instant) {
            std::lock_guard lock(mutex);
            ++buffers;
            lastFormat = b.format;
        });
    }
    rt::Instant now() { return rt::clock().now(); }
};

TEST_P(BackendContract, CapturesWhileRunning) {
    capture();
    backend->prepare();
    backend->start();
    EXPECT_TRUE(backend->running());
    EXPECT_GT(backend->inputFormat().rate, 0);
    EXPECT_TRUE(passUntil([&] { return buffers >= 3; }, std::chrono::seconds(10)));
    double rate;
    {
        // The device thread goes on writing it until the stop.
        std::lock_guard lock(mutex);
        rate = lastFormat.rate;
    }
    EXPECT_EQ(rate, backend->inputFormat().rate);
    backend->stop();
    EXPECT_FALSE(backend->running());
    // Buffers already on their way at the stop get 100 ms to arrive before the count is taken; the
    // next 200 ms must then add none.
    pass(std::chrono::milliseconds(100));
    std::size_t after;
    {
        std::lock_guard lock(mutex);
        after = buffers;
    }
    pass(std::chrono::milliseconds(200));
    std::lock_guard lock(mutex);
    EXPECT_EQ(buffers, after) << "nothing after stop";
}

TEST_P(BackendContract, AToneComesBackAsPlayedInOrder) {
    backend->start();
    backend->startPlayer();
    const double rate = backend->playbackRate();
    // Taken before the first chunk is scheduled, so the times measured from it cover the whole
    // playback.
    const rt::Instant start = now();
    for (int id = 1; id <= 3; ++id) {
        // Each chunk is a tenth of a second: 2400 samples at a rate of 24000. The id is captured
        // by value, so each report keeps its own number after the loop has moved on.
        backend->schedule(tone(static_cast<std::size_t>(rate / 10), rate), [this, id, start] {
            std::lock_guard lock(mutex);
            played.push_back(id);
            playedAfter.push_back(rt::clock().now() - start);
        });
    }
    // Must hold before playedAfter[2] is read. Both lists grow under one lock, so three ids mean
    // three times as well.
    ASSERT_TRUE(passUntil([&] { return played.size() == 3; }, std::chrono::seconds(10)));
    EXPECT_EQ(played, (std::vector<int>{1, 2, 3}));
    // Reported once heard: the third chunk ends 0.3 s after the start at the earliest.
    EXPECT_GE(playedAfter[2], std::chrono::milliseconds(290));
    backend->stop();
}

TEST_P(BackendContract, StoppingThePlayerDiscardsWithoutReports) {
    backend->start();
    backend->startPlayer();
    const double rate = backend->playbackRate();
    // A full second of sound, stopped after about 100 ms, so most of it is still unplayed when the
    // player stops.
    backend->schedule(tone(static_cast<std::size_t>(rate), rate), [this] {
        std::lock_guard lock(mutex);
        played.push_back(1);
    });
    pass(std::chrono::milliseconds(100));
    backend->stopPlayer();
    EXPECT_FALSE(backend->playerPlaying());
    backend->startPlayer();
    backend->schedule(tone(static_cast<std::size_t>(rate / 20), rate), [this] {
        std::lock_guard lock(mutex);
        played.push_back(2);
    });
    ASSERT_TRUE(passUntil([&] { return !played.empty(); }, std::chrono::seconds(10)));
    // Longer than the discarded tone would have lasted, so a late report from it would show up
    // beside the 2.
    pass(std::chrono::milliseconds(1200));
    std::lock_guard lock(mutex);
    EXPECT_EQ(played, std::vector<int>{2});
}

TEST_P(BackendContract, VoiceProcessingGivesSixteenKilohertzMono) {
    backend->setVoiceProcessing(true);
    EXPECT_TRUE(backend->voiceProcessing());
    EXPECT_EQ(backend->gainControl(), true);
    // The format changes with the switch itself, before the start; the captured buffers must then
    // agree with it.
    EXPECT_EQ(backend->inputFormat(), (AudioFormat{SampleFormat::float32, 16000, 1, true}));
    capture();
    backend->start();
    EXPECT_TRUE(passUntil([&] { return buffers >= 2; }, std::chrono::seconds(10)));
    {
        // The device thread goes on writing it until the stop.
        std::lock_guard lock(mutex);
        EXPECT_EQ(lastFormat.rate, 16000);
    }
    backend->stop();
    backend->setVoiceProcessing(false);
    EXPECT_FALSE(backend->gainControl());
}

// The names given here end each test's name, as in CapturesWhileRunning/File, so one backend can
// be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Backends, BackendContract, ::testing::Values(Kind::file, Kind::pulse),
                         [](const auto& info) { return info.param == Kind::file ? "File" : "Pulse"; });

TEST(FileAudioBackend, RecordsWhatPlaysAndReadsItsInput) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tandro-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // 4800 samples at 48000 Hz last 0.1 s, half the time the clock is moved below, so the
        // capture runs past the end of the file.
        const std::vector<float> input = tone(4800, 48000);
        writeWav(dir / "in.wav", input, 48000);
        rt::test::World world;
        FileAudioOptions options;
        options.input = dir / "in.wav";
        options.output = dir / "out.wav";
        auto backend = std::make_unique<FileAudioBackend>(options);
        EXPECT_EQ(backend->inputFormat().rate, 48000);
        std::vector<float> heard;
        backend->setCaptureHandler(
            [&](const AudioBuffer& b, rt::Instant) {
                for (std::uint32_t i = 0; i < b.frames; ++i) {
                    heard.push_back(b.sample(i, 0));
                }
            },
            1024);
        backend->start();
        backend->startPlayer();
        // 2400 samples at the playback rate of 24000 also last 0.1 s, so the chunk is finished
        // before the stop.
        backend->schedule(std::vector<float>(2400, 0.5f), [] {});
        world.advance(rt::secs(0.2));
        ASSERT_GE(heard.size(), 4800u);
        EXPECT_NEAR(heard[100], input[100], 1e-4);
        EXPECT_EQ(heard[4900], 0.0f) << "silence after the file's end";
        backend->stop();
    }
    // Read only after the backend has been stopped and destroyed, so nothing is still writing the
    // file.
    const AudioBuffer out = readWav(dir / "out.wav");
    EXPECT_EQ(out.format.rate, 24000);
    // Only what was played is recorded: the whole 0.2 s would have been 4800 frames.
    EXPECT_EQ(out.frames, 2400u);
    EXPECT_NEAR(out.sample(5, 0), 0.5f, 1e-3);
    std::filesystem::remove_all(dir);
}

TEST(FileAudioBackend, SwitchesFailTheWayADeviceWould) {
    rt::test::World world;
    FileAudioBackend backend({});
    backend.refuseVoiceProcessing(true);
    EXPECT_THROW(backend.setVoiceProcessing(true), PlatformException);
    backend.failStart("busy");
    EXPECT_THROW(backend.start(), PlatformException);
    // Clears the failure set above, so the start below goes through.
    backend.failStart(std::nullopt);
    int changes = 0;
    backend.setConfigurationChangeHandler([&] { ++changes; });
    backend.start();
    // The handler runs inside this call, as the count is checked without any time passing. The
    // backend is left stopped, and starting it again is up to its user.
    backend.changeConfiguration();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(backend.running());
}

} // namespace
} // namespace tandro::platform

namespace tandro::platform {
namespace {

// A sound server that takes the connection and never says a word.
struct MuteServer {
    std::filesystem::path folder;
    int listener = -1;
    MuteServer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tandro-mute-XXXXXX").string();
        // mkdtemp writes the folder's name over the X's, so it needs a string of its own that it
        // can change.
        folder = ::mkdtemp(pattern.data());
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (folder / "native").string();
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        // Listening is enough for a client's connect to succeed, as the kernel queues it. Nothing
        // here calls accept or writes, so the client is left waiting for a reply.
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0)
            throw std::runtime_error("no socket");
    }
    ~MuteServer() {
        ::close(listener);
        // Takes the error from remove_all, which could otherwise throw out of the destructor and
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string address() const { return "unix:" + (folder / "native").string(); }
};

TEST(PulseAudioBackend, AServerThatNeverAnswersFailsTheConnectAtItsLimit) {
    MuteServer server;
    PulseAudioOptions options;
    options.server = server.address();
    // There is no virtual clock in this test, so the limit is waited out in real time and kept
    // short.
    options.connectSeconds = 0.2;
    try {
        (void)makePulseAudioBackend(options);
        ADD_FAILURE() << "connected to a server that never answered";
    } catch (const PlatformException& e) {
        // Other connect failures may throw the same type; the text shows that it was the time
        // limit that ended this one.
        EXPECT_NE(std::string(e.what()).find("no answer within"), std::string::npos) << e.what();
    }
}

TEST(PulseAudioBackendDeathTest, AConnectOnTheMainQueueStopsTheProgram) {
    if (!rt::checksBlockingCalls()) {
        GTEST_SKIP() << "a Release build has no thread checks";
    }
    // The child process starts the test program afresh instead of only forking, which matters when
    // earlier tests may have left threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            rt::test::World world;
            world.run([]() -> rt::Task<void> {
                (void)makePulseAudioBackend({});
                // Makes the lambda a coroutine, so that the world can run it as a task on its main
                // queue.
                co_return;
            }());
        },
        "blocking call PulseAudio connect on the main queue");
}

} // namespace
} // namespace tandro::platform
