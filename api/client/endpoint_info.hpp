#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tandro {

/// The placeholder names of an endpoint path, in path order. A fixed-capacity list so that
/// descriptions can be compile-time constants; no path of the service has more than three.
class PathParameters {
public:
    static constexpr std::size_t capacity = 4;

    constexpr PathParameters() = default;
    constexpr PathParameters(std::initializer_list<std::string_view> names) {
        if (names.size() > capacity) {
            throw std::length_error("too many path parameters");
        }
        for (std::string_view name : names) {
            names_[count_++] = name;
        }
    }

    [[nodiscard]] constexpr std::size_t size() const { return count_; }
    [[nodiscard]] constexpr bool empty() const { return count_ == 0; }
    [[nodiscard]] constexpr const std::string_view* begin() const { return names_.data(); }
    [[nodiscard]] constexpr const std::string_view* end() const { return names_.data() + count_; }
    [[nodiscard]] constexpr std::string_view operator[](std::size_t i) const { return names_[i]; }

    constexpr bool operator==(const PathParameters& other) const {
        if (count_ != other.count_) {
            return false;
        }
        for (std::size_t i = 0; i < count_; ++i) {
            if (names_[i] != other.names_[i]) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<std::string_view, capacity> names_{};
    std::size_t count_ = 0;
};

/// One constant description per service call: everything the client needs to build and send it.
struct EndpointInfo {
    enum class Method { get, post, put, patch, delete_ };

    enum class Auth { public_, session, device, sessionOrDevice, sessionOrRegister };

    std::string_view name;
    Method method = Method::get;
    std::string_view path;
    PathParameters pathParameters;
    Auth auth = Auth::public_;
    bool org = false;
    bool idempotent = false;
    bool live = false;
    bool stream = false;
    bool upload = false;
    bool download = false;
    std::int64_t status = 200;

    constexpr bool operator==(const EndpointInfo&) const = default;

    /// The path with its placeholders filled (percent-encoded); throws APIError (missingPathParameter)
    /// naming the first listed placeholder without a non-empty value.
    [[nodiscard]] std::string fillPath(const std::map<std::string, std::string>& values) const;
};

[[nodiscard]] constexpr std::string_view rawValue(EndpointInfo::Method method) {
    switch (method) {
    case EndpointInfo::Method::get:
        return "GET";
    case EndpointInfo::Method::post:
        return "POST";
    case EndpointInfo::Method::put:
        return "PUT";
    case EndpointInfo::Method::patch:
        return "PATCH";
    case EndpointInfo::Method::delete_:
        return "DELETE";
    }
    return "GET";
}

[[nodiscard]] constexpr std::string_view rawValue(EndpointInfo::Auth auth) {
    switch (auth) {
    case EndpointInfo::Auth::public_:
        return "public";
    case EndpointInfo::Auth::session:
        return "session";
    case EndpointInfo::Auth::device:
        return "device";
    case EndpointInfo::Auth::sessionOrDevice:
        return "sessionOrDevice";
    case EndpointInfo::Auth::sessionOrRegister:
        return "sessionOrRegister";
    }
    return "public";
}

/// True for the kinds that fall back to the paired register's credentials.
[[nodiscard]] constexpr bool acceptsRegister(EndpointInfo::Auth auth) {
    return auth == EndpointInfo::Auth::device || auth == EndpointInfo::Auth::sessionOrDevice ||
           auth == EndpointInfo::Auth::sessionOrRegister;
}

/// Making an enumeration value from its raw value: exact, case-sensitive; nothing for any other string.
template <class E> constexpr std::optional<E> from(std::string_view raw);

template <> constexpr std::optional<EndpointInfo::Method> from<EndpointInfo::Method>(std::string_view raw) {
    using M = EndpointInfo::Method;
    for (M m : {M::get, M::post, M::put, M::patch, M::delete_}) {
        if (rawValue(m) == raw) {
            return m;
        }
    }
    return std::nullopt;
}

template <> constexpr std::optional<EndpointInfo::Auth> from<EndpointInfo::Auth>(std::string_view raw) {
    using A = EndpointInfo::Auth;
    for (A a : {A::public_, A::session, A::device, A::sessionOrDevice, A::sessionOrRegister}) {
        if (rawValue(a) == raw) {
            return a;
        }
    }
    return std::nullopt;
}

} // namespace tandro
