#pragma once

#include <memory>
#include <utility>

#include "base/observe/prop.hpp"
#include "ui/core/binding.hpp"

namespace tandro::ui {

// A two-way binding to an observed property of a model: `TextField("Email", bind(model,
// &SignInModel::email))`. Reading it inside a build records the property, so the view follows the model.
template <class M, class T> Binding<T> bind(std::shared_ptr<M> model, rt::Prop<T> M::*prop) {
    return Binding<T>{[model, prop] { return ((*model).*prop).get(); },
                      [model, prop](T value) { ((*model).*prop).set(std::move(value)); }};
}

} // namespace tandro::ui
