/*
 * Decides which occurrence starts an event's EXDATE and EXRULE lines leave out. The constructor
 * sorts the lines into exact instants, whole days and walkable rules, and strips them from the
 * component so that libical does not apply them as well. A question tries the two sets first, then
 * turns the start into clock faces and walks each rule up to them. Questions change the walks and
 * first_, so threads sharing an object need a lock.
 */
#include "platform/pim/ical_exceptions.hpp"

#include "platform/pim/ical_rule.hpp"
#include "platform/pim/ical_time.hpp"

#include <algorithm>

namespace tandro::platform::ical {

namespace {

/// What the walk of an EXRULE or RRULE looks at (days, periods) at most for one question.
constexpr std::int64_t walkBudget = 400000;

} // namespace

Exceptions::Exceptions(ICalComponent* component, ICalTime* first,
                       const std::function<ICalTimezone*(const char*)>& zoneNamed) {
    if (first && !i_cal_time_is_null_time(first) && written(first)) {
        // A copy is kept because instantOf rewrites its face; startFace_ holds the real start,
        // from which each rule is walked.
        first_ = i_cal_time_clone(first);
        startFace_ = faceSeconds(first);
    }
    // Lines are removed only after both loops, since a removal would disturb the component's own
    // walk over its properties. Unreadable ones are gathered too, so they go as well.
    std::vector<ICalProperty*> taken;
    for (ICalProperty* line = i_cal_component_get_first_property(component, I_CAL_EXDATE_PROPERTY); line;
         line = i_cal_component_get_next_property(component, I_CAL_EXDATE_PROPERTY)) {
        taken.push_back(line);
        ICalTime* time = i_cal_property_get_exdate(line);
        if (!time || i_cal_time_is_null_time(time) || !written(time)) {
            if (time)
                g_object_unref(time);
            continue;
        }
        if (i_cal_time_is_date(time)) {
            days_.insert(dayOfFace(faceSeconds(time)));
            g_object_unref(time);
            continue;
        }
        if (ICalParameter* tzid = i_cal_property_get_first_parameter(line, I_CAL_TZID_PARAMETER)) {
            if (!i_cal_time_is_utc(time))
                if (ICalTimezone* zone = zoneNamed(i_cal_parameter_get_tzid(tzid)))
                    i_cal_time_set_timezone(time, zone);
            g_object_unref(tzid);
        }
        instants_.insert(zonedSeconds(time));
        g_object_unref(time);
    }
    for (ICalProperty* line = i_cal_component_get_first_property(component, I_CAL_EXRULE_PROPERTY); line;
         line = i_cal_component_get_next_property(component, I_CAL_EXRULE_PROPERTY)) {
        taken.push_back(line);
        ICalRecurrence* rule = ownRule(line, "exception rule");
        if (!rule)
            continue;
        const auto parts = partsOf(rule);
        if (parts && walkable(*parts)) {
            // One that never falls leaves nothing out.
            if (first_ && !noDayPasses(*parts))
                rules_.push_back({*parts, std::max(0, i_cal_recurrence_get_count(rule)), RuleEnd(rule)});
        } else if (!(parts && noDayPasses(*parts)) && firstNote("exception rule form")) {
            calendarLog().notice("a calendar exception rule of parts its frequency does not take is read "
                                 "as leaving nothing out");
        }
        g_object_unref(rule);
    }
    for (ICalProperty* line : taken) {
        i_cal_component_remove_property(component, line);
        g_object_unref(line);
    }
}

Exceptions::~Exceptions() {
    if (first_)
        g_object_unref(first_);
}

bool Exceptions::exclude(std::int64_t start) {
    if (instants_.contains(start) || (!days_.empty() && days_.contains(dayOfFace(faceAt(start)))))
        return true;
    return excludedByRule(start);
}

std::int64_t Exceptions::leftOutThrough(std::int64_t face, std::int64_t most) {
    std::int64_t through = face;
    for (auto& rule : rules_) {
        // A count or an end given as an instant cannot be judged on faces alone, so such a rule
        // offers no shortcut here and its starts are asked one by one.
        if (rule.count > 0 || rule.end.instant)
            continue;
        // The end face itself is still left out, hence the extra second: an end at 1000 with most
        // at 5000 bounds the run at 1001.
        const std::int64_t last = rule.end.face ? std::min(most, plus(*rule.end.face, 1)) : most;
        through = std::max(through, RuleWalk(rule.parts, startFace_).everySecondThrough(face, last));
    }
    // A face the clocks skip names an instant of a face up to two hours on: those near the end are asked one
    // by one.
    if (through > face && zone() && !i_cal_time_is_date(first_))
        through = std::max(face, through - 7200);
    return through;
}

ICalTimezone* Exceptions::zone() const {
    if (first_ && i_cal_time_is_utc(first_))
        return nullptr;
    ICalTimezone* lent = first_ && !i_cal_time_is_date(first_) ? i_cal_time_get_timezone(first_) : nullptr;
    return lent ? lent : localZone();
}

std::int64_t Exceptions::faceAt(std::int64_t start) const {
    ICalTimezone* in = zone();
    return in ? start + offsetAt(in, start) : start;
}

bool Exceptions::excludedByRule(std::int64_t start) {
    // Rules are stored only when first_ exists, so past this line it can be used without a null
    // check.
    if (rules_.empty())
        return false;
    // The faces that may name the start: by the offset there, and by the one before a change just past.
    std::int64_t faces[2] = {faceAt(start), faceAt(start)};
    if (ICalTimezone* in = zone(); in && !i_cal_time_is_date(first_)) {
        // If the offset goes from 3600 to 7200 at instant T, a start at T + 1800 has the faces T +
        // 9000 and T + 5400. The second lies in the skipped hour but names the same instant, so a
        // rule giving either leaves the start out.
        faces[1] = start + offsetAt(in, start - 3 * 3600);
        // The lower face goes first, because gives starts its walk over when asked for an earlier
        // face.
        if (faces[1] < faces[0])
            std::swap(faces[0], faces[1]);
    }
    for (const std::int64_t face : faces)
        if (instantOf(face) == start)
            for (auto& rule : rules_)
                if (gives(rule, face))
                    return true;
    return false;
}

std::int64_t Exceptions::instantOf(std::int64_t face) {
    setFace(first_, face);
    return zonedSeconds(first_);
}

bool Exceptions::gives(Walked& rule, std::int64_t face) {
    if (!rule.walk || face < rule.asked) {
        rule.walk.emplace(rule.parts, startFace_);
        rule.current.reset();
        rule.counted = 0;
        rule.over = false;
    }
    rule.asked = face;
    // Without a count, straight to the face (never back).
    if (rule.count == 0 && face > rule.walk->reach())
        rule.walk->seek(face);
    // In small steps, each asking whether the walk has passed the face: one that seldom falls is walked
    // no further than that.
    for (std::int64_t left = walkBudget;
         !rule.over && (!rule.current || *rule.current < face) && left > 0 && rule.walk->reach() <= face;) {
        std::int64_t step = std::min<std::int64_t>(left, 64);
        const std::int64_t given = step;
        const auto next = rule.walk->next(step);
        left -= given - step;
        if (!next) {
            rule.over = !rule.walk->spent();
            continue;
        }
        // Each face the walk gives uses up the count, even one where no occurrence starts: with a
        // count of 3, the fourth makes counted 4 and ends the rule.
        if ((rule.count > 0 && ++rule.counted > rule.count) || (rule.end.face && *next > *rule.end.face) ||
            (rule.end.instant && instantOf(*next) > *rule.end.instant)) {
            rule.over = true;
            continue;
        }
        rule.current = *next;
    }
    // current may already lie past the face and is kept for later questions: at 900 it answers no
    // for 600 and yes for 900. If the budget runs out first, the answer is no and this rule leaves
    // the occurrence in.
    return rule.current == face;
}

} // namespace tandro::platform::ical
