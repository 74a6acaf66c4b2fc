/*
 * Checks a speech detector that works while the far side may be sounding. Each push takes a
 * microphone level, a far level and a time, and compares the microphone with a bar raised by room
 * noise or by the expected echo. Quiet blocks then adapt those two estimates, which move the bar
 * for later blocks. The last tests cover the decibel conversions and the clock that measures how
 * soon the microphone first delivers.
 */
#include "TandroVoice/live/live_duplex_vad.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;

namespace {

// Times are counted from a default Instant, so no test here depends on the real clock.
rt::Instant at(double seconds) {
    return rt::Instant{} + rt::secs(seconds);
}

} // namespace

TEST(LiveDuplexVAD, Thresholds) {
    const LiveDuplexVAD fresh;
    struct Row {
        float noise;
        float residual;
        float far;
        float bar;
    };
    // The bar is the largest of three values: 3.2 times the noise, a floor of 0.0056, and 3 times
    // residual times far. In the second row 3.2 × 0.001 = 0.0032 falls under the floor. In the
    // last, the echo's 0.015 beats the noise's 0.0096.
    const Row rows[] = {
        {0.003f, 0.05f, 0, 3.2f * 0.003f},
        {0.001f, 0.05f, 0, 0.0056f},
        {0.003f, 0.05f, 0.5f, 3.0f * 0.05f * 0.5f},
        {0.003f, 0.05f, 0.1f, 3.0f * 0.05f * 0.1f},
    };
    for (const auto& row : rows) {
        LiveDuplexVAD vad;
        vad.noise = row.noise;
        vad.residual = row.residual;
        EXPECT_FLOAT_EQ(vad.bar(row.far), row.bar);
    }
    struct Block {
        float mic;
        bool speech;
    };
    // A new detector has a bar of 3.2 × 0.003 = 0.0096 in silence, and a level equal to the bar
    // counts as speech.
    for (const Block b : {Block{0.0097f, true}, Block{0.0095f, false}, Block{fresh.bar(0), true}}) {
        LiveDuplexVAD vad;
        EXPECT_EQ(vad.push(b.mic, 0, at(1)), b.speech) << b.mic;
    }
    // A far level of 0.5 lifts the bar above 0.07, which would easily be speech in silence.
    LiveDuplexVAD echo;
    EXPECT_FALSE(echo.push(0.07f, 0.5f, at(1)));
}

TEST(LiveDuplexVAD, SpeechStartsABlockEarlyAndHangsForThreeQuietBlocks) {
    LiveDuplexVAD vad;
    EXPECT_TRUE(vad.push(0.1f, 0, at(10.0)));
    EXPECT_EQ(vad.speechStartedAt, at(10.0) - std::chrono::milliseconds(100));
    EXPECT_TRUE(vad.push(0.0f, 0, at(10.1)));
    EXPECT_TRUE(vad.push(0.0f, 0, at(10.2)));
    EXPECT_TRUE(vad.push(0.0f, 0, at(10.3)));
    EXPECT_EQ(vad.noise, 0.003f); // the hangover adapts nothing
    EXPECT_FALSE(vad.push(0.0f, 0, at(10.4)));
    EXPECT_FALSE(vad.speaking);
    // The hangover blocks return true but don't move the time of the last speech.
    EXPECT_EQ(vad.lastSpeechAt, at(10.0));
    EXPECT_EQ(vad.speechStartedAt, at(9.9));
}

TEST(LiveDuplexVAD, AdaptsOnlyOnQuietBlocks) {
    struct Row {
        float noise;
        float residual;
        float mic;
        float far;
        float noiseAfter;
        float residualAfter;
    };
    // With a faint far side the noise adapts, fast downwards and slowly upwards: 0.003 goes 30% of
    // the way to 0.001, giving 0.0024, but 0.0005 goes only 2% of the way up. With a louder far
    // side the residual moves towards mic / far, here fast upwards: 0.01 / 0.1 = 0.1, and a
    // quarter of the way from 0.05 is 0.0625. Neither falls below its floor, 0.0005 or 0.003.
    const Row rows[] = {
        {0.003f, 0.05f, 0.001f, 0.001f, 0.0024f, 0.05f},
        {0.0005f, 0.05f, 0.001f, 0.001f, 0.00051f, 0.05f},
        {0.0005f, 0.05f, 0.0f, 0.0f, 0.0005f, 0.05f},
        {0.003f, 0.05f, 0.01f, 0.1f, 0.003f, 0.0625f},
        {0.003f, 0.05f, 0.0f, 0.1f, 0.003f, 0.0475f},
        {0.003f, 0.05f, 0.02f, 0.1f, 0.003f, 0.05f}, // loud: nothing adapts
        {0.003f, 0.003f, 0.0f, 0.5f, 0.003f, 0.003f},
    };
    for (const auto& row : rows) {
        LiveDuplexVAD vad;
        vad.noise = row.noise;
        vad.residual = row.residual;
        vad.push(row.mic, row.far, at(1));
        EXPECT_FLOAT_EQ(vad.noise, row.noiseAfter) << row.mic << " " << row.far;
        EXPECT_FLOAT_EQ(vad.residual, row.residualAfter) << row.mic << " " << row.far;
    }
}

TEST(LiveDuplexVAD, ResidualFromMeasuredEchoLoss) {
    struct Row {
        float erle;
        float residual;
    };
    // The residual is 10^(-erle/20), held between 0.003 and 1: 80 dB would give 0.0001, and -6 dB
    // about 2.
    for (const Row row : {Row{20, 0.1f}, Row{80, 0.003f}, Row{-6, 1.0f}}) {
        LiveDuplexVAD vad;
        vad.setResidual(row.erle);
        EXPECT_FLOAT_EQ(vad.residual, row.residual);
    }
    LiveDuplexVAD vad;
    vad.setResidual(20);
    EXPECT_FLOAT_EQ(vad.erleDb(), 20);
    // A residual of zero has no finite decibel value, so the loss is capped at 120.
    vad.residual = 0;
    EXPECT_EQ(vad.erleDb(), 120);
}

TEST(LiveLevels, Conversions) {
    EXPECT_EQ(LiveLevels::db(0), -120);
    EXPECT_EQ(LiveLevels::db(0.000001f), -120);
    EXPECT_EQ(LiveLevels::db(1), 0);
    EXPECT_FLOAT_EQ(LiveLevels::rms(-20), 0.1f);
}

TEST(LiveMicHotClock, CountsTheFirstDeliveryOnly) {
    LiveMicHotClock clock(at(10.0));
    clock.delivered(at(10.25), false);
    EXPECT_DOUBLE_EQ(*clock.micHotMs, 250);
    clock.delivered(at(10.35), false);
    EXPECT_DOUBLE_EQ(*clock.micHotMs, 250);
    EXPECT_EQ(clock.hotAt, at(10.25));

    struct Row {
        double when;
        bool leadIn;
        double ms;
    };
    // A delivery timed before the start gives 0, not -200, with or without the lead-in flag.
    for (const Row row : {Row{9.8, true, 0}, Row{10.0, true, 0}, Row{10.3, true, 300}, Row{9.8, false, 0}}) {
        LiveMicHotClock c(at(10.0));
        c.delivered(at(row.when), row.leadIn);
        EXPECT_NEAR(*c.micHotMs, row.ms, 1e-9) << row.when;
    }
}
