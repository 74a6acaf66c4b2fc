/*
 * Checks how a screenshot file is read into a digest, size, date, scaled pictures, hash and
 * recognised text. The fixture writes real files into a temporary directory but replaces the image
 * codec and the text recogniser with fakes, so the results don't depend on platform libraries.
 * Asynchronous reads are run to completion by the test world, while the static helpers are called
 * directly. The later tests cover the parsing of rectangles and the capture metadata.
 */
#include "device/screen/shot_reader.hpp"

#include "base/async/test_world.hpp"
#include "base/time/calendar.hpp"
#include "platform/image/fake_image_codec.hpp"
#include "platform/ocr/fake_text_recognizer.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace tandro::device {
namespace {

namespace fs = std::filesystem;

// The process id in the directory name keeps test processes that run at once apart. Tests within
// one process reuse the same path, so each must remove it in TearDown before the next begins.
class ShotReaderTest : public ::testing::Test {
protected:
    rt::test::World world;
    fs::path dir = fs::temp_directory_path() / ("shot-reader-" + std::to_string(::getpid()));
    std::shared_ptr<platform::FakeImageCodec> codec = std::make_shared<platform::FakeImageCodec>();

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file(const std::string& name, const std::string& contents) {
        const fs::path path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the contents are
        // on disk before the path is returned. Binary mode keeps the bytes exact, which the digest
        // and size checks need.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    ShotReader reader(std::shared_ptr<platform::FakeTextRecognizer> recognizer) {
        // A fixed UTC calendar keeps the machine's time zone out of the results.
        return ShotReader(codec, std::move(recognizer), std::make_shared<rt::SerialQueue>("test.shots"),
                          std::make_shared<rt::SerialQueue>("test.ocr"), Calendar("UTC"));
    }
    ShotReader reader(std::optional<std::string> text = std::nullopt) {
        return reader(std::make_shared<platform::FakeTextRecognizer>(std::move(text)));
    }
    // The read yields a task, and world.run drives it to its end and hands back the value or lets
    // its exception through.
    ShotReader::Reading read(const ShotReader& r, const fs::path& path, bool ocr) {
        return world.run(r.read(path, ocr));
    }
};

TEST_F(ShotReaderTest, AnEmptyFileHasTheEmptyDigestAndNothingElse) {
    const auto r = reader();
    const auto reading = read(r, file("empty.png", ""), true);
    EXPECT_EQ(reading.sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The size is a real 0, while the picture fields have no value at all; callers must keep the
    // two apart.
    EXPECT_EQ(reading.bytes, 0);
    EXPECT_EQ(reading.width, std::nullopt);
    EXPECT_EQ(reading.preview, std::nullopt);
    EXPECT_EQ(reading.thumb, std::nullopt);
    EXPECT_EQ(reading.dhash, std::nullopt);
    EXPECT_EQ(reading.text, std::nullopt);
}

TEST_F(ShotReaderTest, APictureGetsItsSizePreviewThumbAndHash) {
    // The recogniser is kept in a variable here so that its calls can be counted later.
    auto recognizer = std::make_shared<platform::FakeTextRecognizer>("  Invoice 1234 \n\n");
    const auto r = reader(recognizer);
    const auto picture = platform::FakeImageCodec::picture(3000, 1500);
    const auto path =
        file("Screenshot 2024-03-05 at 9.07.12 PM.png", std::string(picture.begin(), picture.end()));
    const auto reading = read(r, path, false);
    EXPECT_EQ(reading.width, 3000);
    EXPECT_EQ(reading.height, 1500);
    EXPECT_EQ(reading.bytes, static_cast<std::int64_t>(fs::file_size(path)));
    ASSERT_TRUE(reading.preview && reading.thumb);
    EXPECT_LT(reading.thumb->size(), reading.preview->size());
    ASSERT_TRUE(reading.dhash);
    EXPECT_EQ(reading.dhash->size(), 16u);
    EXPECT_EQ(reading.text, std::nullopt);
    // With recognition turned off the recogniser isn't even called, rather than called and its
    // text dropped.
    EXPECT_EQ(recognizer->calls(), 0);
    EXPECT_EQ(reading.capture, std::nullopt);

    EXPECT_EQ(read(r, path, true).text, "Invoice 1234");
    EXPECT_EQ(recognizer->calls(), 1);
    // The hash taken alone must equal the one from a full read, or the two could not be compared
    // with each other.
    EXPECT_EQ(r.dhash(path), reading.dhash);
}

TEST_F(ShotReaderTest, RecognisedTextIsTrimmedAndCut) {
    const auto picture = platform::FakeImageCodec::picture(100, 100);
    const auto path = file("a.png", std::string(picture.begin(), picture.end()));
    // Text that is blank after trimming becomes no value, not an empty string.
    EXPECT_EQ(read(reader(" \n\t "), path, true).text, std::nullopt);
    EXPECT_EQ(read(reader(std::string(25000, 'x')), path, true).text, std::string(20000, 'x'));
    // The letter é is two bytes in UTF-8, both above 127. Trimming must take off the spaces
    // without treating those bytes as blanks.
    EXPECT_EQ(ShotReader::cleanText("é" + std::string(3, ' ')), "é");
}

TEST_F(ShotReaderTest, NotAPictureStillHasDigestSizeAndDate) {
    const auto path = file("notes.txt", "hello");
    // Recognition is requested and the fake has text ready, yet none comes back, because the file
    // doesn't decode as a picture.
    const auto reading = read(reader("text"), path, true);
    EXPECT_EQ(reading.sha256, "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
    EXPECT_EQ(reading.bytes, 5);
    EXPECT_EQ(reading.text, std::nullopt);
    EXPECT_GT(reading.created.time_since_epoch().count(), 0);
}

TEST_F(ShotReaderTest, AMissingOrUnreadableFileThrows) {
    const auto r = reader();
    EXPECT_THROW(read(r, dir / "missing.png", false), ShotReadError);
    // On Linux a directory can be opened for reading and fails only at the read, so checking the
    // open alone would not be enough.
    EXPECT_THROW(ShotReader::sha256(dir), ShotReadError);
}

TEST_F(ShotReaderTest, TheDigestStreamsAcrossChunks) {
    // Just over two chunks of one repeated byte.
    const std::string big(2 * ShotReader::hashChunk + 7, 'a');
    // The 7 extra bytes make the last chunk a partial one, so both full and short reads feed the
    // digest.
    const auto path = file("big.bin", big);
    EXPECT_EQ(ShotReader::sha256(path).size(), 64u);
    // Both files hold only the letter a, so the digests differ only if the length read differs
    // too.
    EXPECT_NE(ShotReader::sha256(path), ShotReader::sha256(file("small.bin", "a")));
}

TEST(ShotReaderRect, FourNumbersWithAPositiveSize) {
    using json::Array;
    using json::Value;
    // A negative origin is valid, since a screen can lie left of or above the main one. Only the
    // width and height must be positive.
    EXPECT_EQ(ShotReader::rect(Value(Array{-10, -20.5, 300, 200})), (ScreenRect{-10, -20.5, 300, 200}));
    EXPECT_EQ(ShotReader::rect(Value(Array{0, 0, 0, 200})), std::nullopt);
    // A number written as a string is refused, not converted.
    EXPECT_EQ(ShotReader::rect(Value(Array{0, 0, 10, "20"})), std::nullopt);
    EXPECT_EQ(ShotReader::rect(Value(Array{0, 0, 10})), std::nullopt);
    EXPECT_EQ(ShotReader::rect(Value("0 0 10 10")), std::nullopt);
    EXPECT_EQ(ShotReader::rect(std::nullopt), std::nullopt);
}

// The path looks like a screenshot by name, yet the answer is no, so a false here can't be taken
// as proof that a file isn't one.
TEST(ShotReaderMetadata, NoCaptureMetadataOnThisDesktop) {
    EXPECT_FALSE(ShotReader::isScreenCapture("/tmp/Screenshot.png"));
    EXPECT_EQ(ShotReader::captureKind("/tmp/Screenshot.png"), std::nullopt);
    EXPECT_EQ(ShotReader::captureRect("/tmp/Screenshot.png"), std::nullopt);
}

} // namespace
} // namespace tandro::device
