#pragma once

#include "base/json/json.hpp"

#include <string>

namespace tandro::wire {

/// One event of a stream's union on "event": the name as received, written back as stored (never replaced by
/// the case's own tag), and the case's data.
template <class Data> struct EventRecord {
    using DataValue = Data;

    std::string event;
    Data data;

    bool operator==(const EventRecord&) const = default;

    BOOST_DESCRIBE_CLASS(EventRecord, (), (event, data), (), ())
};

} // namespace tandro::wire
