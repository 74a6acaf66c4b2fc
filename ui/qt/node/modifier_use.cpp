/*
 * Sorts each kind of modifier by what has to act on it: a widget of the view's own, the content,
 * the environment or the tree. useOf() picks the overload of Use that fits the modifier held,
 * without looking at its values or keeping any state. The child list builds on the answer: a
 * component or timeline with no modifier of the widget sort is laid out as its children, while a
 * single one gives it a widget.
 */
#include "ui/qt/node/modifier_use.hpp"

namespace tandro::ui::qt {

namespace {

using U = ModifierUse;

// One overload for each kind and no catch-all, so a new kind of modifier does not compile until
// its use is decided here. A wrong choice does compile: a kind that needs a widget but is filed
// elsewhere has none to act on when its component is opened up.
struct Use {
    U operator()(const mod::Padding&) const { return U::widget; }
    U operator()(const mod::Frame&) const { return U::widget; }
    U operator()(const mod::FixedSize&) const { return U::widget; }
    U operator()(const mod::Offset&) const { return U::widget; }
    U operator()(const mod::Scale&) const { return U::widget; }
    // The stack reads it from its child's widget.
    U operator()(const mod::LayoutPriority&) const { return U::widget; }
    // Does not by itself give a component a widget, unlike the layout priority above.
    U operator()(const mod::ZIndex&) const { return U::content; }
    U operator()(const mod::Opacity&) const { return U::widget; }
    U operator()(const mod::Hidden&) const { return U::widget; }
    U operator()(const mod::Background&) const { return U::widget; }
    U operator()(const mod::Overlay&) const { return U::widget; }
    U operator()(const mod::Border&) const { return U::widget; }
    U operator()(const mod::ClipShape&) const { return U::widget; }
    U operator()(const mod::ContentShape&) const { return U::widget; }
    U operator()(const mod::Shadow&) const { return U::widget; }
    U operator()(const mod::Blend&) const { return U::widget; }
    // Kinds filed under the environment leave a component open: one with a tint and a font is
    // still laid out as its children, and adding padding to it ends that.
    U operator()(const mod::Tint&) const { return U::environment; }
    U operator()(const mod::Foreground&) const { return U::environment; }
    U operator()(const mod::SetFont&) const { return U::environment; }
    // Filed apart from the font and the line limit, though it too leaves a component without a
    // widget of its own.
    U operator()(const mod::Tracking&) const { return U::content; }
    U operator()(const mod::LineLimit&) const { return U::environment; }
    // Texts look for it on themselves and the views around them.
    U operator()(const mod::MinimumScale&) const { return U::content; }
    U operator()(const mod::MultilineAlignment&) const { return U::environment; }
    U operator()(const mod::TextSelection&) const { return U::environment; }
    U operator()(const mod::SetTextCase&) const { return U::environment; }
    // A tag or test id draws nothing, yet counts as needing a widget, so a component that carries
    // one is not replaced by its children.
    U operator()(const mod::Tag&) const { return U::widget; }
    U operator()(const mod::TestId&) const { return U::widget; }
    U operator()(const mod::Help&) const { return U::widget; }
    // Reaches the views inside through the environment, so disabling a component does not change
    // which widgets are made.
    U operator()(const mod::Disabled&) const { return U::environment; }
    U operator()(const mod::Shortcut&) const { return U::widget; }
    U operator()(const mod::OnTap&) const { return U::widget; }
    U operator()(const mod::OnPress&) const { return U::widget; }
    U operator()(const mod::OnHover&) const { return U::widget; }
    U operator()(const mod::OnKeyDown&) const { return U::widget; }
    // Submitting and focus are left to the content, while taps, presses, hovering and keys above
    // need a widget of the view's own.
    U operator()(const mod::OnSubmit&) const { return U::content; }
    U operator()(const mod::Focused&) const { return U::content; }
    U operator()(const mod::ContextMenu&) const { return U::widget; }
    U operator()(const mod::OnDrop&) const { return U::widget; }
    U operator()(const mod::OnPaste&) const { return U::widget; }
    U operator()(const mod::OnDrag&) const { return U::widget; }
    U operator()(const mod::SetButtonStyle&) const { return U::environment; }
    U operator()(const mod::SetTextFieldStyle&) const { return U::environment; }
    U operator()(const mod::SetLabelStyle&) const { return U::environment; }
    U operator()(const mod::SetToggleStyle&) const { return U::environment; }
    U operator()(const mod::SetControlSize&) const { return U::environment; }
    // What is said to assistive technology is tied to a widget, so even a lone label keeps its
    // component from being opened up.
    U operator()(const mod::AccessibilityLabel&) const { return U::widget; }
    U operator()(const mod::AccessibilityHint&) const { return U::widget; }
    U operator()(const mod::AccessibilityValue&) const { return U::widget; }
    U operator()(const mod::AccessibilityTraits&) const { return U::widget; }
    U operator()(const mod::AccessibilityHidden&) const { return U::widget; }
    U operator()(const mod::AccessibilityElement&) const { return U::widget; }
    U operator()(const mod::AccessibilityAction&) const { return U::widget; }
    // Counts as needing a widget even when the component has nothing else to show for itself.
    U operator()(const mod::Animate&) const { return U::widget; }
    U operator()(const mod::Transit&) const { return U::widget; }
    // The window's title, the sheet's title bar and the navigation bar of a pushed page.
    U operator()(const mod::NavigationTitle&) const { return U::content; }
    // The window's and the sheet's bars gather the items.
    U operator()(const mod::Toolbar&) const { return U::content; }
    U operator()(const mod::NavigationDestination&) const { return U::tree; }
    U operator()(const mod::InteractiveDismissDisabled&) const { return U::tree; }
    // Appearing, disappearing, changes and tasks are the tree's matter, so a component that has
    // just these still gets no widget.
    U operator()(const mod::OnAppear&) const { return U::tree; }
    U operator()(const mod::OnDisappear&) const { return U::tree; }
    U operator()(const mod::OnChange&) const { return U::tree; }
    U operator()(const mod::ViewTask&) const { return U::tree; }
    // Stands among kinds for the tree and the environment, but does need a widget.
    U operator()(const mod::Refreshable&) const { return U::widget; }
    U operator()(const mod::SetEnvironment&) const { return U::environment; }
    U operator()(const mod::Present&) const { return U::tree; }
};

} // namespace

// Decides by the kind alone: padding of zero is still U::widget. Callers with several modifiers
// ask for each in turn.
ModifierUse useOf(const Modifier& m) {
    return std::visit(Use{}, m);
}

} // namespace tandro::ui::qt
