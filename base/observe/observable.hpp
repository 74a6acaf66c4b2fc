#pragma once

namespace tandro::rt {

/// How a property tells its dependants about a write.
enum class Notify {
    onChange,   // only when the new value differs from the old one
    everyWrite, // on every write, equal or not
};

/// The base of main-thread models: state lives in Prop<T> fields (see observe.hpp). Models are shared by
/// std::shared_ptr and never copied.
class Observable {
public:
    Observable() = default;
    virtual ~Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
};

} // namespace tandro::rt
