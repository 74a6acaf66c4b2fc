#pragma once

// The exceptions of one event, read once for its expansion and asked of each occurrence. Owned by
// `occurrences` (ical_reading.cpp), which makes one for each event it reads and asks it from both of its
// expansions (libical's and the walk's).
#include "platform/pim/ical_rule.hpp"
#include "platform/pim/rule_walk.hpp"

#include <libecal/libecal.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace tandro::platform::ical {

/// An event's exceptions (its EXDATEs and EXRULEs), every one taken off it and asked of every occurrence
/// however its rule was expanded (by libical or by the walk), so that both leave out the same ones: an
/// EXDATE's instant (read as the event's other times are), a whole-day EXDATE's occurrences on that day in
/// the event's zone, and what the walk of an EXRULE gives from the event's start (the start only where the
/// rule gives it), its count counting those. An EXRULE of a form the walk does not read (RFC 5545 gives it
/// no reading) or of another calendar leaves nothing out, with a note in the log.
class Exceptions {
public:
    /// Takes them off `component`; `first`: the event's start, none when it has none to walk from;
    /// `zoneNamed`: the zone a TZID names, none (the time is floating then).
    Exceptions(ICalComponent* component, ICalTime* first,
               const std::function<ICalTimezone*(const char*)>& zoneNamed);
    ~Exceptions();
    Exceptions(const Exceptions&) = delete;
    Exceptions& operator=(const Exceptions&) = delete;

    /// Whether they leave out the occurrence starting at `start` (seconds since 1970). Asked mostly in rising
    /// order: each rule's walk goes on from the last question, and only one asked earlier starts it again.
    bool exclude(std::int64_t start);
    /// The first face from `face` on (no further than `most`) that they may leave in: past the faces an
    /// uncounted EXRULE of every second leaves out from `face` on, a whole day, hour or minute at a time.
    /// `face` itself when none does.
    std::int64_t leftOutThrough(std::int64_t face, std::int64_t most);

private:
    struct Walked {
        RuleParts parts;
        int count;
        RuleEnd end;
        std::optional<RuleWalk> walk = std::nullopt;
        std::optional<std::int64_t> current = std::nullopt;
        int counted = 0;
        bool over = false;
        std::int64_t asked = std::numeric_limits<std::int64_t>::min();
    };

    /// The event's zone (that of its start; floating times and days in the local one), none in UTC.
    ICalTimezone* zone() const;
    /// The clock face of an instant in the event's zone.
    std::int64_t faceAt(std::int64_t start) const;
    bool excludedByRule(std::int64_t start);
    std::int64_t instantOf(std::int64_t face);
    bool gives(Walked& rule, std::int64_t face);

    ICalTime* first_ = nullptr;
    std::int64_t startFace_ = 0;
    std::set<std::int64_t> instants_;
    /// As faces' days.
    std::set<std::int64_t> days_;
    std::vector<Walked> rules_;
};

} // namespace tandro::platform::ical
