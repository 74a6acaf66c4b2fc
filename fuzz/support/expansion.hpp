#pragma once

#include "platform/pim/ical_reading.hpp"

#include <memory>

namespace tandro::fuzz {

/// The bounds the calendar targets expand an event within: the cap, and a few pieces of its expansion, as
/// the calendar reader's share of its time ends it (a rule that seldom falls, every second of a 29 February,
/// is walked piece by piece across the whole window). `cut` turns true when the event had all its pieces.
inline platform::ical::Expansion boundedExpansion(std::size_t cap, bool& cut) {
    constexpr int piecesWalked = 16;
    return {.cap = cap,
            .stop = {},
            .zones = nullptr,
            .spent =
                [&cut, pieces = std::make_shared<int>(0)] {
                    const bool spent = ++*pieces >= piecesWalked;
                    cut = cut || spent;
                    return spent;
                },
            .pause = {}};
}

} // namespace tandro::fuzz
