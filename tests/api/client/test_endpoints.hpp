/*
 * Declares small wire structs and endpoint descriptions for the client tests. An endpoint is a
 * type without data of its own: it names its Body, Query and Response types and holds a constexpr
 * EndpointInfo, and a test picks it as a template argument, as in client.send<GetThing>. The wire
 * structs list their members for Boost.Describe, so a new member has to be added to that list as
 * well or reflection won't see it.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "base/json/json.hpp"

#include <string>

// A few endpoints and wire types of the tests' own, shaped like the service's.
namespace tandro::testing_api {

struct Pong {
    std::string ok;
    bool operator==(const Pong&) const = default;
};
// The empty parentheses are the list of base classes, and the second pair lists the members.
BOOST_DESCRIBE_STRUCT(Pong, (), (ok))

struct Note {
    std::string text;
    bool operator==(const Note&) const = default;
};
BOOST_DESCRIBE_STRUCT(Note, (), (text))

struct Filter {
    std::optional<bool> b;
    std::vector<std::int64_t> a;
    json::Nullable<std::string> c;
};
// Unlike the other wire structs, Filter has no equality operator, so two of them can't be compared
// with ==.
BOOST_DESCRIBE_STRUCT(Filter, (), (b, a, c))

/// One event of a stream: the frame's event name and its data.
struct NoteEvent {
    std::string event;
    Note data;
    bool operator==(const NoteEvent&) const = default;
};
BOOST_DESCRIBE_STRUCT(NoteEvent, (), (event, data))

/// Sees exactly what a frame decodes from.
struct Seen {
    std::string event;
    // A general JSON value instead of a fixed struct lets a test look at data of any shape.
    json::Value data;
    bool operator==(const Seen&) const = default;
};
BOOST_DESCRIBE_STRUCT(Seen, (), (event, data))

using Method = EndpointInfo::Method;
using Auth = EndpointInfo::Auth;

// The ":id" in the path and the "id" in the list must match, and the caller supplies the value
// under that same key.
struct GetThing {
    using Body = NoBody;
    using Query = Filter;
    using Response = Pong;
    // The values are matched by position. Swapping two neighbouring flags still compiles and
    // quietly describes another endpoint.
    static constexpr EndpointInfo info{"getThing", Method::get, "things/:id", {"id"}, Auth::session, true,
                                       false,      true,        false,        false,  false,         200};
};
struct PostNote {
    using Body = Note;
    using Query = NoQuery;
    using Response = Pong;
    static constexpr EndpointInfo info{"postNote", Method::post, "notes", {},    Auth::sessionOrRegister,
                                       true,       false,        true,    false, false,
                                       false,      201};
};
// Takes the same body as PostNote but asks for a session, where PostNote also admits a register.
struct PayNote {
    using Body = Note;
    using Query = NoQuery;
    using Response = Pong;
    static constexpr EndpointInfo info{"payNote", Method::post, "pay", {},    Auth::session, true,
                                       true,      true,         false, false, false,         201};
};
struct PublicPing {
    using Body = NoBody;
    using Query = NoQuery;
    using Response = Pong;
    static constexpr EndpointInfo info{"publicPing", Method::get, "ping", {},    Auth::public_, false,
                                       false,        true,        false,  false, false,         200};
};
struct SendFile {
    using Body = NoBody;
    using Query = NoQuery;
    using Response = Pong;
    static constexpr EndpointInfo info{"sendFile", Method::post, "files", {},   Auth::session, true,
                                       true,       true,         false,   true, false,         201};
};
// For a stream, Response is the type of one event, not of the whole answer.
struct WatchEvents {
    using Body = NoBody;
    using Query = NoQuery;
    using Response = NoteEvent;
    static constexpr EndpointInfo info{"watchEvents", Method::get, "events", {},    Auth::session, true,
                                       false,         true,        true,     false, false,         200};
};
struct RawEvents {
    using Body = NoBody;
    using Query = NoQuery;
    using Response = Seen;
    static constexpr EndpointInfo info{"rawEvents", Method::get, "raw", {},    Auth::public_, false,
                                       false,       true,        true,  false, false,         200};
};
// The POST counterpart of WatchEvents, with the same event type and no declared body.
struct AskStream {
    using Body = NoBody;
    using Query = NoQuery;
    using Response = NoteEvent;
    static constexpr EndpointInfo info{"askStream", Method::post, "ask/stream", {},    Auth::session, true,
                                       true,        true,         true,         false, false,         200};
};

} // namespace tandro::testing_api
