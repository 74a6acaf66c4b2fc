#include "core/credential_names.hpp"
#include "core/shot_hash.hpp"
#include "core/shot_names.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tandro;
namespace fs = std::filesystem;

TEST(CredentialNames, MatchesByName) {
    struct Case {
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"Backup codes.txt", true}, {"id_ed25519", true},    {".env.local", true},     {"my-seed.txt", true},
        {"Passwords.csv", true},    {"tokens.txt", true},    {"seedling.txt", false},  {"notes.txt", false},
        {"server.PEM", true},       {"vault.kdbx", true},    {"Deck.key", true},       {"2fa.txt", true},
        {"secrets.json", true},     {"recovery-code", true}, {"ssh/id_rsa.pub", true}, {"holiday.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CredentialNames::matches(c.name), c.matches) << c.name;
    }
}

TEST(CredentialNames, KeyFilesAreToldByTheirFirstBytes) {
    const std::vector<std::uint8_t> zip{0x50, 0x4B, 0x03, 0x04, 0x14, 0};
    const std::string pemText = "-----BEGIN PRIVATE KEY-----";
    const std::vector<std::uint8_t> pem(pemText.begin(), pemText.end());
    const std::vector<std::uint8_t> shortZip{0x50, 0x4B, 0x03};
    using Span = std::optional<std::span<const std::uint8_t>>;
    EXPECT_FALSE(CredentialNames::matches("Deck.key", true, std::nullopt, std::nullopt));
    EXPECT_FALSE(CredentialNames::matches("Deck.key", false, 6, Span(zip)));
    EXPECT_TRUE(CredentialNames::matches("server.key", false, 27, Span(pem)));
    EXPECT_TRUE(CredentialNames::matches("server.key", false, 3, Span(shortZip)));
    EXPECT_TRUE(CredentialNames::matches("server.key", false, std::nullopt, std::nullopt));
    // A name the pattern matches is a credential whatever the bytes.
    EXPECT_TRUE(CredentialNames::matches("private_key.key", true, std::nullopt, Span(zip)));
    EXPECT_FALSE(CredentialNames::matches("notes.txt", false, std::nullopt, std::nullopt));
    EXPECT_TRUE(CredentialNames::isKeynote(true, std::nullopt));
    EXPECT_FALSE(CredentialNames::isKeynote(false, std::nullopt));
}

TEST(CredentialNames, FilesOnDisk) {
    const fs::path dir = fs::temp_directory_path() / ("credential-names-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    auto zipDeck = write("Deck.key", std::string("PK\x03\x04rest-of-zip", 15));
    auto pemKey = write("server.key", "-----BEGIN EC PRIVATE KEY-----\n");
    auto tiny = write("tiny.key", "PK");
    auto plain = write("notes.txt", "hello");
    fs::create_directories(dir / "Package.key");
    EXPECT_FALSE(CredentialNames::matchesFile(zipDeck));
    EXPECT_TRUE(CredentialNames::matchesFile(pemKey));
    EXPECT_TRUE(CredentialNames::matchesFile(tiny));
    EXPECT_FALSE(CredentialNames::matchesFile(plain));
    EXPECT_FALSE(CredentialNames::matchesFile(dir / "Package.key"));
    EXPECT_TRUE(CredentialNames::matchesFile(dir / "missing.key"));
    fs::remove_all(dir);
}

TEST(ShotNames, RecognisesScreenshotsAndRecordings) {
    EXPECT_TRUE(ShotNames::isSystemScreenshot("Screenshot 2024-01-01 at 9.00.00.png"));
    EXPECT_TRUE(ShotNames::isSystemScreenshot("Screen Shot 2019-01-01 at 9.00.00 AM.PNG"));
    EXPECT_TRUE(ShotNames::isSystemScreenshot("CleanShot 2024-01-01.heic"));
    EXPECT_FALSE(ShotNames::isSystemScreenshot(".Screenshot 2024-01-01 at 9.00.00.png"));
    EXPECT_FALSE(ShotNames::isSystemScreenshot("Screenshot.png"));
    EXPECT_FALSE(ShotNames::isSystemScreenshot("Screenshot 2024.gif"));

    EXPECT_TRUE(ShotNames::isPhoneScreenshot("IMG_1234.PNG"));
    EXPECT_TRUE(ShotNames::isPhoneScreenshot("IMG_1234 2.png"));
    EXPECT_FALSE(ShotNames::isPhoneScreenshot("IMG_12.PNG"));
    EXPECT_FALSE(ShotNames::isPhoneScreenshot("IMG_1234.Png"));
    EXPECT_FALSE(ShotNames::isPhoneScreenshot("IMG_1234.jpg"));
    EXPECT_FALSE(ShotNames::isPhoneScreenshot("img_1234.png"));

    EXPECT_TRUE(ShotNames::isSystemRecording("Screen Recording 2024-01-01 at 9.00.00.mov"));
    EXPECT_TRUE(ShotNames::isSystemRecording("screen recording.MP4"));
    EXPECT_FALSE(ShotNames::isSystemRecording("Screen Recording.png"));
}

TEST(ShotNames, ReadsTheCaptureTimeInTheCalendarsZone) {
    Calendar paris("Europe/Paris");
    struct Case {
        const char* name;
        std::optional<DateComponents> when; // year, month, day, hour, minute, second
    };
    const Case cases[] = {
        {"Screenshot 2024-03-05 at 9.07.12 PM.png", DateComponents{2024, 3, 5, 21, 7, 12}},
        {"Screenshot 2024-03-05 at 12.00.00 AM.png", DateComponents{2024, 3, 5, 0, 0, 0}},
        {"Screenshot 2024-03-05 at 12.30.00 PM.png", DateComponents{2024, 3, 5, 12, 30, 0}},
        {"Screenshot 2024-03-05 at 9.07.12am.png", DateComponents{2024, 3, 5, 9, 7, 12}},
        {"Screenshot 2024-03-05 at 21.07.12.png", DateComponents{2024, 3, 5, 21, 7, 12}},
        {"Screenshot 2024-02-29 at 8.00.00.png", DateComponents{2024, 2, 29, 8, 0, 0}},
        {"Screenshot.png", std::nullopt},
        {"Screenshot 2024-13-05 at 9.07.12.png", std::nullopt},
        {"Screenshot 2024-03-40 at 9.07.12.png", std::nullopt},
        {"Screenshot 2023-02-29 at 9.07.12.png", std::nullopt},
        {"Screenshot 2024-00-05 at 9.07.12.png", std::nullopt},
        {"Screenshot 2024-03-05 at 25.07.12.png", std::nullopt},
        {"Screenshot 2024-03-05 at 9.61.12.png", std::nullopt},
        {"Screenshot 2024-03-05 at 9.07.60.png", std::nullopt},
    };
    for (const auto& c : cases) {
        auto date = ShotNames::date(c.name, paris);
        ASSERT_EQ(date.has_value(), c.when.has_value()) << c.name;
        if (date) {
            auto got = paris.components(*date);
            EXPECT_EQ(std::tie(got.year, got.month, got.day, got.hour, got.minute, got.second),
                      std::tie(c.when->year, c.when->month, c.when->day, c.when->hour, c.when->minute,
                               c.when->second))
                << c.name;
        }
    }
    // The calendar's time zone applies: 21:07:12 in Paris (winter) is 20:07:12 UTC.
    auto date = ShotNames::date("Screenshot 2024-03-05 at 9.07.12 PM.png", paris);
    EXPECT_EQ(Calendar("UTC").components(*date).hour, 20);
}

TEST(ShotHash, GrayThumbnailBitOrder) {
    std::vector<std::uint8_t> gray(72, 100);
    EXPECT_EQ(ShotHash::dHash(gray), 0u);
    gray[0] = 200; // row 0, column 0 brighter than column 1: the top bit
    EXPECT_EQ(ShotHash::dHash(gray), 0x8000000000000000ull);
    gray[0] = 100;
    gray[7 * 9 + 7] = 200; // row 7, column 7 brighter than column 8: the lowest bit
    EXPECT_EQ(ShotHash::dHash(gray), 1u);
    gray[7 * 9 + 8] = 255; // column 8 now brighter than column 7: no bit, and column 8 never sets one itself
    EXPECT_EQ(ShotHash::dHash(gray), 0u);
}

TEST(ShotHash, HexParseAndDistance) {
    EXPECT_EQ(ShotHash::hex(0), "0000000000000000");
    EXPECT_EQ(ShotHash::hex(0xABCDEF0123456789ull), "abcdef0123456789");
    for (std::uint64_t h : {0ull, 1ull, 0xffffffffffffffffull, 0x0123456789abcdefull}) {
        EXPECT_EQ(ShotHash::parse(ShotHash::hex(h)), h);
    }
    EXPECT_EQ(ShotHash::parse("ABCDEF0123456789"), 0xABCDEF0123456789ull);
    EXPECT_EQ(ShotHash::parse("000000000000000"), std::nullopt);
    EXPECT_EQ(ShotHash::parse("00000000000000000"), std::nullopt);
    EXPECT_EQ(ShotHash::parse("000000000000000g"), std::nullopt);
    EXPECT_EQ(ShotHash::parse("-000000000000001"), std::nullopt);
    EXPECT_EQ(ShotHash::distance(42, 42), 0);
    EXPECT_EQ(ShotHash::distance(0, ~0ull), 64);
}

TEST(ShotHash, ImagesOverWhite) {
    auto uniform = [](int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        ShotHash::Image image{w, h, {}};
        for (int i = 0; i < w * h; ++i) {
            image.rgba.insert(image.rgba.end(), {r, g, b, a});
        }
        return image;
    };
    EXPECT_EQ(ShotHash::dHash(uniform(100, 60, 30, 140, 200, 255)), 0u);
    EXPECT_EQ(ShotHash::dHash(uniform(3, 2, 0, 0, 0, 0)), 0u);
    EXPECT_EQ(ShotHash::dHash(ShotHash::Image{0, 0, {}}), std::nullopt);
    EXPECT_EQ(ShotHash::dHash(ShotHash::Image{2, 2, {1, 2, 3}}), std::nullopt);

    // Left half white, right half black: the middle column of the thumbnail is half gray, so every row has
    // two falling steps (white to gray, gray to black).
    ShotHash::Image split = uniform(90, 80, 255, 255, 255, 255);
    for (int y = 0; y < 80; ++y) {
        for (int x = 45; x < 90; ++x) {
            auto* px = &split.rgba[(y * 90 + x) * 4];
            px[0] = px[1] = px[2] = 0;
        }
    }
    auto hash = ShotHash::dHash(split);
    ASSERT_TRUE(hash);
    EXPECT_EQ(*hash, 0x1818181818181818ull);
    // A transparent black half counts as white.
    for (int y = 0; y < 80; ++y) {
        for (int x = 45; x < 90; ++x) {
            split.rgba[(y * 90 + x) * 4 + 3] = 0;
        }
    }
    EXPECT_EQ(ShotHash::dHash(split), 0u);
}
