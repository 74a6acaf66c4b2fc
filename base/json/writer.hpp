#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::json {

struct EncodeOptions {
    /// Members of every object in bytewise order of their keys (the canonical form); otherwise records keep
    /// their declaration order and free-form objects their key order.
    bool sortedKeys = false;
    /// "/" written as "\/" (a few peers expect it).
    bool escapeSlashes = false;
};

/// Our compact JSON writer. Integers are written as integers; doubles in their shortest round-trip form,
/// integral ones within ±2^53 without a fraction; a NaN or infinity throws EncodeError, so the output is
/// always valid JSON. The codec drives it; callers normally use `json::encode`.
class Writer {
public:
    explicit Writer(EncodeOptions options = {});

    void null();
    void boolean(bool flag);
    void integer(std::int64_t number);
    void number(double number);
    void string(std::string_view text);

    void beginArray();
    void endArray();
    void beginObject();
    /// The key of the next member; its value follows. Keys of one object are distinct; where writing broken
    /// UTF-8 as U+FFFD would make a key equal to another of its object, this throws EncodeError with the
    /// key's path, so that no object goes out with a repeated key.
    void key(std::string_view key);
    void endObject();

    const EncodeOptions& options() const noexcept { return options_; }
    /// The bytes written so far; the writer is empty afterwards.
    std::string take();

private:
    struct Member {
        std::string key;
        std::size_t begin;
    };
    struct Span {
        std::size_t begin;
        std::size_t size;
    };
    struct Frame {
        bool object = false;
        bool first = true;
        std::size_t start = 0;       // just after the opening bracket
        std::vector<Member> members; // sorted objects only
        std::vector<Span> keys;      // each written key, as it stands in the output
        std::vector<Span> mended;    // the keys that had broken UTF-8 replaced
    };

    void push(bool object);
    void beforeValue();
    /// Appends the quoted, escaped text; true when broken UTF-8 was replaced on the way.
    bool appendEscaped(std::string_view text);
    void checkKey(Frame& frame, Span written, bool mended, std::string_view key);

    EncodeOptions options_;
    std::string out_;
    std::vector<Frame> stack_; // the open arrays and objects are the first depth_
    std::size_t depth_ = 0;
    bool afterKey_ = false;
};

} // namespace tandro::json
