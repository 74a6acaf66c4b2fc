#include "ui/test/element.hpp"
#include "ui/test/host.hpp"
#include "ui/test/inspect.hpp"

namespace tandro::ui::test {

// Return submits the field with the keyboard where something takes its submit; Shift+Return, and Return
// where nothing does, starts a new line in a field that grows.
bool Host::pressField(const KeyboardShortcut& shortcut) {
    const bool plain = shortcut.modifiers == KeyModifiers::none;
    if (!(shortcut.key == Key::returnKey()) || !(plain || shortcut.modifiers == KeyModifiers::shift))
        return false;
    const Instance* f = keyFocusInstance();
    if (!f || (f->kind() != Kind::TextField && f->kind() != Kind::SecureField) || !inspect::enabled(*f))
        return false;
    const auto& props = f->data().as<TextFieldProps>();
    const bool grows = f->kind() == Kind::TextField && props.maxLines > 1;
    bool submits = false;
    for (const Instance* i = f; i && !submits; i = i->parent())
        for (const auto* s : i->node().modifiers<mod::OnSubmit>())
            submits = submits || static_cast<bool>(s->action);
    if (plain && submits) {
        Element(*this, *f).submit();
        return true;
    }
    if (!grows)
        return false;
    if (props.set)
        props.set(props.value + "\n");
    settle();
    return true;
}

} // namespace tandro::ui::test
