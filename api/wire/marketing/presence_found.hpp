/*
 * Declares the requests and answers for a connected profile, tracked searches, listings, the shop
 * and a check, as plain aggregates with defaulted equality. Shapes used by several of them sit in
 * `presence`: some answers alias these as member types, others inherit them whole. The bodies
 * point back at what the answers hold: three carry a `grantId` as the profile does, a switch body
 * names one of the profile's switches, and a tick body names a listing row. The Boost.Describe
 * lists repeat bases and members, so a struct and its list have to be changed together.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Getting found: the connected business profile, tracked searches, the business listings and the shop's
// presence with its check. Absent optionals are written as null, except a listing cell's `value`.

namespace tandro {

namespace presence {

/// What is missing before the figures can come.
struct Need : json::OpenString<Need> {
    using OpenString::OpenString;
    // A `Need` holds one word, so an answer names a single missing thing even if more are missing.
    // The search, shop and check answers hold it as nullable.
    static constexpr Constant site{"site"};
    static constexpr Constant live{"live"};
    static constexpr Constant products{"products"};
    static constexpr Constant google{"google"};
    static constexpr std::array known{site, live, products, google};
};

/// Opening hours as one source holds them.
struct Hours {
    // Three plain strings whose format the type does not check. Equality is by exact text, so
    // "9:00" and "09:00" count as different hours.
    std::string days;
    std::string opens;
    std::string closes;

    bool operator==(const Hours&) const = default;
};

/// A query that moved in the results.
struct QueryMove {
    // The same shape serves the climbing and the slipping list, and the list a query is in tells
    // the direction. If places count from the top, a move from 9 to 4 is a climb although the
    // number falls.
    std::string query;
    std::int64_t from;
    std::int64_t to;
    std::int64_t seen;

    bool operator==(const QueryMove&) const = default;
};

/// A week of search figures.
struct SearchWeek {
    std::int64_t clicks;
    std::int64_t impressions;
    // Can be fractional, unlike the whole `place` of an `AlmostItem`. There is no null here; a
    // missing week is expressed by making the whole `SearchWeek` null.
    double position;

    bool operator==(const SearchWeek&) const = default;
};

/// The listings state, as the read and the tick answer with it.
struct Listings {
    // The wire words are upper case, "CH" and "LI", while the constants start with a small letter
    // like the others. The text has to keep its capitals.
    struct Swiss : json::OpenString<Swiss> {
        using OpenString::OpenString;
        static constexpr Constant cH{"CH"};
        static constexpr Constant lI{"LI"};
        static constexpr std::array known{cH, lI};
    };
    // One line of the listings. `key` says which, `status` how it stands, and `tickable` whether
    // it can be ticked.
    struct Row {
        struct Key : json::OpenString<Key> {
            using OpenString::OpenString;
            // Nine keys. `FoundListingTickBody::Key` repeats seven of them as a separate type, so
            // a new key that can be ticked has to be added there too.
            static constexpr Constant google{"google"};
            static constexpr Constant apple{"apple"};
            static constexpr Constant bing{"bing"};
            static constexpr Constant facebook{"facebook"};
            static constexpr Constant localch{"localch"};
            static constexpr Constant nap{"nap"};
            static constexpr Constant siteLink{"site_link"};
            static constexpr Constant language{"language"};
            // A key of its own with its own word; it is not a pair made from the `apple` and
            // `bing` values.
            static constexpr Constant appleBing{"apple_bing"};
            static constexpr std::array known{google, apple,    bing,     facebook, localch,
                                              nap,    siteLink, language, appleBing};
        };
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant checked{"checked"};
            static constexpr Constant fix{"fix"};
            static constexpr Constant todo{"todo"};
            static constexpr Constant done{"done"};
            static constexpr Constant reconnect{"reconnect"};
            static constexpr Constant off{"off"};
            static constexpr std::array known{checked, fix, todo, done, reconnect, off};
        };

        Key key;
        Status status;
        // Nullable and separate from `status`, so do not take a date for granted from the status
        // word.
        json::Nullable<std::string> doneAt;
        // Use this flag to decide whether to offer a tick instead of guessing from `status`; the
        // tick body has no constant for `google` or `facebook`.
        bool tickable;
        json::Nullable<std::string> url;

        bool operator==(const Row&) const = default;
    };
    /// The name, address and phone as one source holds them.
    struct NapItem {
        // Four sources, with `tandro` among them; the `Source` of `Fix` below is another type and
        // has three.
        struct Source : json::OpenString<Source> {
            using OpenString::OpenString;
            static constexpr Constant tandro{"tandro"};
            static constexpr Constant website{"website"};
            static constexpr Constant google{"google"};
            static constexpr Constant facebook{"facebook"};
            static constexpr std::array known{tandro, website, google, facebook};
        };
        // The state of the source itself. How one name, address or phone compares is told by the
        // `Kind` of its cell.
        struct State : json::OpenString<State> {
            using OpenString::OpenString;
            static constexpr Constant ok{"ok"};
            static constexpr Constant none{"none"};
            static constexpr Constant draft{"draft"};
            static constexpr Constant off{"off"};
            static constexpr Constant reconnect{"reconnect"};
            static constexpr Constant waiting{"waiting"};
            static constexpr std::array known{ok, none, draft, off, reconnect, waiting};
        };
        struct Cells {
            /// One cell; its `value` is left out when absent.
            struct Cell {
                // `value` is both a constant in this type and the name of the cell's text member;
                // `Cell::Kind::value` and `cell.value` are different things.
                struct Kind : json::OpenString<Kind> {
                    using OpenString::OpenString;
                    static constexpr Constant value{"value"};
                    static constexpr Constant same{"same"};
                    static constexpr Constant differs{"differs"};
                    static constexpr Constant mismatch{"mismatch"};
                    static constexpr Constant only{"only"};
                    static constexpr Constant missing{"missing"};
                    static constexpr Constant unknown{"unknown"};
                    static constexpr std::array known{value, same, differs, mismatch, only, missing, unknown};
                };

                // The type does not tie `kind` to the presence of `value`, so check the optional
                // before reading the text, whatever the kind says.
                Kind kind;
                std::optional<std::string> value;

                bool operator==(const Cell&) const = default;
            };
            using Name = Cell;
            using Address = Cell;
            using Phone = Cell;

            // The three cells share one type through aliases, so mixing up name, address and phone
            // compiles; assign them by member name.
            Name name;
            Address address;
            Phone phone;

            bool operator==(const Cells&) const = default;
        };

        Source source;
        State state;
        // Absence has two levels: null here means the source has no cells at all, while a cell
        // with the kind `missing` or `unknown` is still an object.
        json::Nullable<Cells> cells;

        bool operator==(const NapItem&) const = default;
    };
    /// One suggested correction.
    struct Fix {
        // The sources of `NapItem` without `tandro`. It is a separate type, so comparing a fix
        // with an item goes through the word and not the type.
        struct Source : json::OpenString<Source> {
            using OpenString::OpenString;
            static constexpr Constant website{"website"};
            static constexpr Constant google{"google"};
            static constexpr Constant facebook{"facebook"};
            static constexpr std::array known{website, google, facebook};
        };
        // The three words match the member names of `Cells`, so a fix can be traced to the cell it
        // is about.
        struct Field : json::OpenString<Field> {
            using OpenString::OpenString;
            static constexpr Constant name{"name"};
            static constexpr Constant address{"address"};
            static constexpr Constant phone{"phone"};
            static constexpr std::array known{name, address, phone};
        };

        Source source;
        Field field;
        // The suggested text, or null when there is none to give; the fix still names its source
        // and field in that case.
        json::Nullable<std::string> value;
        std::int64_t count;

        bool operator==(const Fix&) const = default;
    };
    // Two constants, and the member below is nullable, so there are at least three cases to
    // handle.
    struct Language : json::OpenString<Language> {
        using OpenString::OpenString;
        static constexpr Constant fr{"fr"};
        static constexpr Constant de{"de"};
        static constexpr std::array known{fr, de};
    };

    json::Nullable<Swiss> swiss;
    std::vector<Row> rows;
    // One entry for each source, held apart from `rows`; the row with the key `nap` is the line in
    // the list and does not contain these cells.
    std::vector<NapItem> nap;
    // A single suggestion or null, not a list, even if several cells differ.
    json::Nullable<Fix> fix;
    json::Nullable<std::string> googleReadAt;
    json::Nullable<std::string> own;
    json::Nullable<Language> language;
    std::string detailsUrl;
    std::string webUrl;

    bool operator==(const Listings&) const = default;
};

// These lists stand inside `presence` because Boost.Describe looks a description up through the
// namespace of the type. The two listing answers further down inherit `Listings`, and its members
// become reachable for them through this description.
BOOST_DESCRIBE_STRUCT(Hours, (), (days, opens, closes))
BOOST_DESCRIBE_STRUCT(QueryMove, (), (query, from, to, seen))
BOOST_DESCRIBE_STRUCT(SearchWeek, (), (clicks, impressions, position))
BOOST_DESCRIBE_STRUCT(Listings::Row, (), (key, status, doneAt, tickable, url))
BOOST_DESCRIBE_STRUCT(Listings::NapItem::Cells::Cell, (), (kind, value))
BOOST_DESCRIBE_STRUCT(Listings::NapItem::Cells, (), (name, address, phone))
BOOST_DESCRIBE_STRUCT(Listings::NapItem, (), (source, state, cells))
BOOST_DESCRIBE_STRUCT(Listings::Fix, (), (source, field, value, count))
BOOST_DESCRIBE_STRUCT(Listings, (), (swiss, rows, nap, fix, googleReadAt, own, language, detailsUrl, webUrl))

/// An answer that says whether the request was sent on.
struct Sent {
    // True says that the request was passed on, not that the change has already taken effect.
    bool sent;

    bool operator==(const Sent&) const = default;
};

// Needed by the two answers that derive from `Sent`: their own lists name no members and rely on
// this one.
BOOST_DESCRIBE_STRUCT(Sent, (), (sent))

} // namespace presence

// `profile` is null when there is none to show, and the addresses and `canManage` sit outside it
// so that they are available in that case as well.
struct FoundProfileResponse {
    struct Profile {
        struct Read {
            struct HealthItem {
                // Who can put the item right. It has a value for each item, also for one whose
                // `ok` is true, so look at `ok` first.
                struct Fix : json::OpenString<Fix> {
                    using OpenString::OpenString;
                    static constexpr Constant tandro{"tandro"};
                    static constexpr Constant google{"google"};
                    static constexpr std::array known{tandro, google};
                };

                // A plain string with no `known` list, so a reader has to be ready for keys it has
                // no text for.
                std::string key;
                // Three states: true, false, and null for no verdict. Treating null as false would
                // report a fault that was not found.
                json::Nullable<bool> ok;
                Fix fix;

                bool operator==(const HealthItem&) const = default;
            };
            /// A change made on Google.
            struct GoogleEdit {
                // Tells where the change came from; `google` in this type is an origin, while the
                // member `google` below is a list of hours.
                struct By : json::OpenString<By> {
                    using OpenString::OpenString;
                    static constexpr Constant google{"google"};
                    static constexpr Constant elsewhere{"elsewhere"};
                    static constexpr std::array known{google, elsewhere};
                };
                using GoogleItem = presence::Hours;

                std::string at;
                By by;
                // The names of the changed fields as free strings; the new values are not paired
                // with them here.
                std::vector<std::string> fields;
                // Hours in the same shape as `ourHours` of the profile, so both sides can be
                // compared entry by entry. An empty list is possible and differs from a missing
                // edit, which is a null `googleEdit`.
                std::vector<GoogleItem> google;

                bool operator==(const GoogleEdit&) const = default;
            };

            json::Nullable<std::string> title;
            json::Nullable<std::string> mapsUrl;
            // Null where no rating is known, which a 0 would misreport as the worst one. The
            // counts below follow the same pattern.
            json::Nullable<double> rating;
            json::Nullable<std::int64_t> reviews;
            json::Nullable<std::int64_t> photos;
            json::Nullable<std::string> newestPhotoAt;
            json::Nullable<std::string> bookUrl;
            json::Nullable<std::string> syncedAt;
            std::vector<HealthItem> health;
            json::Nullable<GoogleEdit> googleEdit;

            bool operator==(const Read&) const = default;
        };
        /// "place_action" keeps its underscore on the wire.
        struct Switches {
            bool hours;
            // The description list records the member's name as spelled, which is why it breaks
            // with the camel case used elsewhere. Renaming it to `placeAction` would change the
            // key.
            bool place_action;
            bool media;

            bool operator==(const Switches&) const = default;
        };
        // How word of new reviews arrives. The member below is nullable, so there is a further
        // state in which none of these is stated.
        struct ReviewAlerts : json::OpenString<ReviewAlerts> {
            using OpenString::OpenString;
            static constexpr Constant instant{"instant"};
            static constexpr Constant elsewhere{"elsewhere"};
            static constexpr Constant polled{"polled"};
            static constexpr std::array known{instant, elsewhere, polled};
        };
        using OurHour = presence::Hours;

        // Identifies the connection; the check, switch and Google edit bodies each carry a
        // `grantId` too.
        std::string grantId;
        json::Nullable<std::string> email;
        // Can be null while the profile itself is present, so a connected profile without read
        // data is a normal state. Check both levels before using `title` or `health`.
        json::Nullable<Read> read;
        Switches switches;
        bool bookingReady;
        json::Nullable<ReviewAlerts> reviewAlerts;
        // Our side of the hours; the other side, after a change on Google, is in
        // `read->googleEdit->google`.
        std::vector<OurHour> ourHours;

        bool operator==(const Profile&) const = default;
    };

    json::Nullable<Profile> profile;
    bool canManage;
    std::string connectUrl;
    std::string webUrl;

    bool operator==(const FoundProfileResponse&) const = default;
};

struct FoundProfileCheckBody {
    // The one thing the check needs to know; the answer has a bool and no figures, so new data has
    // to come from another read of the profile.
    std::string grantId;

    bool operator==(const FoundProfileCheckBody&) const = default;
};

struct FoundProfileCheckResponse {
    bool checked;

    bool operator==(const FoundProfileCheckResponse&) const = default;
};

struct FoundProfileSwitchBody {
    /// The keys of the profile's switches.
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        // The three words equal the member names of `Switches`. A fourth switch needs a member
        // there, an entry in that struct's description and a constant with its place in `known`
        // here.
        static constexpr Constant hours{"hours"};
        static constexpr Constant placeAction{"place_action"};
        static constexpr Constant media{"media"};
        static constexpr std::array known{hours, placeAction, media};
    };

    std::string grantId;
    Kind kind;
    // The wanted state and not a toggle, so sending the same body twice asks for the same result.
    bool on;

    bool operator==(const FoundProfileSwitchBody&) const = default;
};

// Adds no members to `Sent` but is a type of its own, which lets the codec macro and the
// description name it separately from the Google edit answer.
struct FoundProfileSwitchResponse : presence::Sent {
    // With no members of its own, this compares the `Sent` base, that is, the single flag.
    bool operator==(const FoundProfileSwitchResponse&) const = default;
};

struct FoundProfileGoogleEditBody {
    /// Which side of a change on Google to keep.
    struct Keep : json::OpenString<Keep> {
        using OpenString::OpenString;
        // Here `google` keeps the state found on Google and `ours` keeps the one held on this
        // side.
        static constexpr Constant google{"google"};
        static constexpr Constant ours{"ours"};
        static constexpr std::array known{google, ours};
    };

    std::string grantId;
    Keep keep;

    bool operator==(const FoundProfileGoogleEditBody&) const = default;
};

// The same pattern as the switch answer: the flag is inherited, and the separate type keeps the
// two answers from being mixed up.
struct FoundProfileGoogleEditResponse : presence::Sent {
    bool operator==(const FoundProfileGoogleEditResponse&) const = default;
};

struct FoundSearchResponse {
    using Need = presence::Need;
    // A query with a whole-number place, and one place only; queries with a before and after use
    // `QueryMove`.
    struct AlmostItem {
        std::string query;
        std::int64_t place;
        std::int64_t seen;

        bool operator==(const AlmostItem&) const = default;
    };
    using ClimbingItem = presence::QueryMove;
    using SlippingItem = presence::QueryMove;
    struct Tracked {
        /// One tracked search (named `Searche`, not `Search`).
        struct Searche {
            // Where the tracked words came from, which is separate from `branded`.
            struct Source : json::OpenString<Source> {
                using OpenString::OpenString;
                static constexpr Constant gsc{"gsc"};
                static constexpr Constant services{"services"};
                static constexpr Constant owner{"owner"};
                static constexpr std::array known{gsc, services, owner};
            };
            using Week = presence::SearchWeek;
            using Before = presence::SearchWeek;
            // Six words, more than the up, down and same of a measured card, since a search can
            // also be new, gone or without a statement.
            struct Move : json::OpenString<Move> {
                using OpenString::OpenString;
                static constexpr Constant up{"up"};
                static constexpr Constant down{"down"};
                static constexpr Constant same{"same"};
                // Ends in an underscore because `new` is a C++ keyword; the wire word is "new".
                static constexpr Constant new_{"new"};
                static constexpr Constant gone{"gone"};
                static constexpr Constant none{"none"};
                static constexpr std::array known{up, down, same, new_, gone, none};
            };

            std::string id;
            std::string words;
            Source source;
            bool branded;
            // `week` and `before` can be null separately, so four combinations are possible and a
            // difference can be formed in just one of them, when both are set.
            json::Nullable<Week> week;
            json::Nullable<Before> before;
            // Delivered ready-made, so a reader need not work it out from the two weeks, which may
            // be null.
            Move move;
            // Looks beyond the two weeks: it can be true while both of them are null.
            bool everShown;
            json::Nullable<std::string> topPage;
            /// Null elements keep their place.
            std::vector<json::Nullable<double>> trend;

            // Compares `trend` entry by entry, nulls and length included, so a shifted curve with
            // the same numbers is unequal.
            bool operator==(const Searche&) const = default;
        };

        bool plus;
        std::int64_t max;
        // A string naming the week for the whole list, while `Searche::week` holds the figures of
        // one search.
        std::string week;
        std::string previous;
        // Tells an unfinished list from a finished one with no entries; an empty `searches` does
        // not answer that.
        bool ready;
        std::vector<Searche> searches;

        bool operator==(const Tracked&) const = default;
    };

    json::Nullable<Need> need;
    json::Nullable<std::string> fresh;
    std::vector<AlmostItem> almost;
    std::vector<ClimbingItem> climbing;
    std::vector<SlippingItem> slipping;
    json::Nullable<std::string> fixUrl;
    // Null means no tracking block at all, which differs from a block whose `searches` is empty.
    json::Nullable<Tracked> tracked;
    std::string webUrl;

    bool operator==(const FoundSearchResponse&) const = default;
};

// Inherits the complete listings state and adds nothing, so a field added to `presence::Listings`
// reaches both the read and the tick answer at once.
struct FoundListingsResponse : presence::Listings {
    bool operator==(const FoundListingsResponse&) const = default;
};
// A tick returns the whole state again, so a caller can replace what it shows instead of patching
// one row.
struct FoundListingTickResponse : presence::Listings {
    bool operator==(const FoundListingTickResponse&) const = default;
};

/// Ticks a listing row done or not done.
struct FoundListingTickBody {
    /// The row keys less "google" and "facebook".
    struct Key : json::OpenString<Key> {
        using OpenString::OpenString;
        static constexpr Constant apple{"apple"};
        static constexpr Constant bing{"bing"};
        static constexpr Constant localch{"localch"};
        static constexpr Constant nap{"nap"};
        static constexpr Constant siteLink{"site_link"};
        static constexpr Constant language{"language"};
        static constexpr Constant appleBing{"apple_bing"};
        static constexpr std::array known{apple, bing, localch, nap, siteLink, language, appleBing};
    };

    // A different type from `Listings::Row::Key` even where the words agree; passing a row's key
    // on goes through its string.
    Key key;
    // The state wanted after the call: true ticks and false takes the tick away, so a repeat asks
    // for nothing new.
    bool done;

    bool operator==(const FoundListingTickBody&) const = default;
};

struct FoundShopResponse {
    using Need = presence::Need;
    // The state of the shop as a whole. Inside `SetupItem` the name `State` means the state of one
    // step, with other words.
    struct State : json::OpenString<State> {
        using OpenString::OpenString;
        static constexpr Constant none{"none"};
        static constexpr Constant setup{"setup"};
        static constexpr Constant ready{"ready"};
        static constexpr Constant paused{"paused"};
        static constexpr std::array known{none, setup, ready, paused};
    };
    struct SetupItem {
        /// "dataSource" is camelCase on the wire.
        struct Step : json::OpenString<Step> {
            using OpenString::OpenString;
            // Seven steps in all. The vector `setup` gives their order in an answer, not this
            // list.
            static constexpr Constant business{"business"};
            static constexpr Constant website{"website"};
            static constexpr Constant claim{"claim"};
            static constexpr Constant shipping{"shipping"};
            static constexpr Constant returns{"returns"};
            static constexpr Constant dataSource{"dataSource"};
            static constexpr Constant terms{"terms"};
            static constexpr std::array known{business, website, claim, shipping, returns, dataSource, terms};
        };
        // Hides the outer `State` within `SetupItem`, so `done` and `failed` exist for a step but
        // not for the shop.
        struct State : json::OpenString<State> {
            using OpenString::OpenString;
            static constexpr Constant done{"done"};
            static constexpr Constant todo{"todo"};
            static constexpr Constant failed{"failed"};
            static constexpr Constant waiting{"waiting"};
            static constexpr std::array known{done, todo, failed, waiting};
        };

        Step step;
        State state;
        // Nullable, and not bound by the type to `failed`; test it instead of deducing it from
        // `state`.
        json::Nullable<std::string> problem;

        bool operator==(const SetupItem&) const = default;
    };
    // Four separate numbers without a total. The whole block is nullable, so null says there are
    // no counts and four zeros say that they were counted.
    struct Counts {
        std::int64_t showing;
        std::int64_t problems;
        std::int64_t waiting;
        std::int64_t notSent;

        bool operator==(const Counts&) const = default;
    };
    /// A product with issues.
    struct Problem {
        // `itemId` and `productId` are two identifiers of the same string type, so take care not
        // to swap them.
        std::string itemId;
        std::string productId;
        std::string name;
        // One product can have several issues, so the number of problems here is not the number of
        // issues.
        std::vector<std::string> issues;

        bool operator==(const Problem&) const = default;
    };
    struct SkippedItem {
        // Skipped products are grouped: one entry is a reason with the number of products it
        // applies to, and the products are not named. Seven left out for two reasons could be
        // entries of 4 and 3.
        std::string reason;
        std::int64_t products;

        bool operator==(const SkippedItem&) const = default;
    };

    // Null when nothing is missing; the other fields are still members of the answer when it is
    // set.
    json::Nullable<Need> need;
    bool offered;
    State state;
    std::vector<SetupItem> setup;
    bool syncOn;
    json::Nullable<Counts> counts;
    // Two independent times, one for a check and one for sending, and each can be null without the
    // other.
    json::Nullable<std::string> checkedAt;
    json::Nullable<std::string> sentAt;
    std::vector<Problem> problems;
    std::vector<SkippedItem> skipped;
    bool canManage;
    std::string manageUrl;
    std::string webUrl;

    bool operator==(const FoundShopResponse&) const = default;
};

// A summary of the last check: three counts and an address, without the findings themselves.
struct FoundCheckResponse {
    using Need = presence::Need;

    json::Nullable<Need> need;
    // Null when there is no run to report. The counts below have no null state, so look here
    // before reading three zeros as a result.
    json::Nullable<std::string> ranAt;
    std::int64_t fix;
    std::int64_t watch;
    std::int64_t high;
    json::Nullable<std::string> checkUrl;
    std::string webUrl;

    bool operator==(const FoundCheckResponse&) const = default;
};

// The two answers based on `Sent` and the two based on `Listings` name their base and leave the
// member list empty. Dropping the base from such an entry would still compile but describe a type
// with no fields.
BOOST_DESCRIBE_STRUCT(FoundProfileResponse::Profile::Read::HealthItem, (), (key, ok, fix))
BOOST_DESCRIBE_STRUCT(FoundProfileResponse::Profile::Read::GoogleEdit, (), (at, by, fields, google))
BOOST_DESCRIBE_STRUCT(FoundProfileResponse::Profile::Read, (),
                      (title, mapsUrl, rating, reviews, photos, newestPhotoAt, bookUrl, syncedAt, health,
                       googleEdit))
BOOST_DESCRIBE_STRUCT(FoundProfileResponse::Profile::Switches, (), (hours, place_action, media))
BOOST_DESCRIBE_STRUCT(FoundProfileResponse::Profile, (),
                      (grantId, email, read, switches, bookingReady, reviewAlerts, ourHours))
BOOST_DESCRIBE_STRUCT(FoundProfileResponse, (), (profile, canManage, connectUrl, webUrl))
BOOST_DESCRIBE_STRUCT(FoundProfileCheckBody, (), (grantId))
BOOST_DESCRIBE_STRUCT(FoundProfileCheckResponse, (), (checked))
BOOST_DESCRIBE_STRUCT(FoundProfileSwitchBody, (), (grantId, kind, on))
BOOST_DESCRIBE_STRUCT(FoundProfileSwitchResponse, (presence::Sent), ())
BOOST_DESCRIBE_STRUCT(FoundProfileGoogleEditBody, (), (grantId, keep))
BOOST_DESCRIBE_STRUCT(FoundProfileGoogleEditResponse, (presence::Sent), ())
BOOST_DESCRIBE_STRUCT(FoundSearchResponse::AlmostItem, (), (query, place, seen))
BOOST_DESCRIBE_STRUCT(FoundSearchResponse::Tracked::Searche, (),
                      (id, words, source, branded, week, before, move, everShown, topPage, trend))
BOOST_DESCRIBE_STRUCT(FoundSearchResponse::Tracked, (), (plus, max, week, previous, ready, searches))
BOOST_DESCRIBE_STRUCT(FoundSearchResponse, (),
                      (need, fresh, almost, climbing, slipping, fixUrl, tracked, webUrl))
BOOST_DESCRIBE_STRUCT(FoundListingsResponse, (presence::Listings), ())
BOOST_DESCRIBE_STRUCT(FoundListingTickResponse, (presence::Listings), ())
BOOST_DESCRIBE_STRUCT(FoundListingTickBody, (), (key, done))
BOOST_DESCRIBE_STRUCT(FoundShopResponse::SetupItem, (), (step, state, problem))
BOOST_DESCRIBE_STRUCT(FoundShopResponse::Counts, (), (showing, problems, waiting, notSent))
BOOST_DESCRIBE_STRUCT(FoundShopResponse::Problem, (), (itemId, productId, name, issues))
BOOST_DESCRIBE_STRUCT(FoundShopResponse::SkippedItem, (), (reason, products))
BOOST_DESCRIBE_STRUCT(FoundShopResponse, (),
                      (need, offered, state, setup, syncOn, counts, checkedAt, sentAt, problems, skipped,
                       canManage, manageUrl, webUrl))
BOOST_DESCRIBE_STRUCT(FoundCheckResponse, (), (need, ranAt, fix, watch, high, checkUrl, webUrl))

} // namespace tandro
