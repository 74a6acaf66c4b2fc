#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/async/task.hpp"
#include "ui/core/boxed.hpp"
#include "ui/core/node.hpp"

namespace tandro::ui {

struct ToolbarItem {
    ToolbarPlacement placement = ToolbarPlacement::automatic;
    Node content{};
};

// Modifiers are records on a node, kept in the order they were applied (the first is the innermost).
namespace mod {

struct Padding {
    EdgeInsets insets{};
};
struct Frame {
    FrameSpec frame{};
};
struct FixedSize {
    bool horizontal = true;
    bool vertical = true;
};
struct Offset {
    double x = 0;
    double y = 0;
};
struct Scale {
    double factor = 1;
    UnitPoint anchor{};
};
struct LayoutPriority {
    double value = 0;
};
struct ZIndex {
    double value = 0;
};
struct Opacity {
    double value = 1;
};
struct Hidden {
    bool on = true;
};
struct Background {
    Node content{};
    Alignment alignment{};
};
struct Overlay {
    Node content{};
    Alignment alignment{};
};
struct Border {
    Paint paint{};
    double width = 1;
    ShapeSpec shape{};
    bool operator==(const Border&) const = default;
};
struct ClipShape {
    ShapeSpec shape{};
};
struct ContentShape {
    ShapeSpec shape{};
};
struct Shadow {
    Color color{};
    double radius = 0;
    double x = 0;
    double y = 0;
};
struct Blend {
    BlendMode mode = BlendMode::normal;
};
struct Tint {
    Color color{};
};
struct Foreground {
    Paint paint{};
};
struct SetFont {
    Font font{};
};
struct Tracking {
    double points = 0;
};
struct LineLimit {
    std::optional<int> lines{};
};
struct MinimumScale {
    double factor = 1;
};
struct MultilineAlignment {
    HAlign alignment = HAlign::leading;
};
struct TextSelection {
    bool enabled = true;
};
struct SetTextCase {
    TextCase value = TextCase::none;
};
struct Tag {
    std::string value{};
};
struct TestId {
    std::string id{};
};
struct Help {
    std::string text{};
};
struct Disabled {
    bool on = true;
};
struct Shortcut {
    KeyboardShortcut shortcut{};
    bool enabled = true;
    ShortcutRole role = ShortcutRole::none;
};
struct OnTap {
    std::function<void()> action;
};
struct OnPress {
    std::function<void()> began;
    std::function<void()> ended;
};
struct OnHover {
    std::function<void(bool)> action;
};
// Sees every key that goes down in the app while the view is on screen, before the focused view; true
// consumes it.
struct OnKeyDown {
    std::function<bool(const KeyDown&)> handler;
};
struct OnSubmit {
    std::function<void()> action;
};
struct Focused {
    Binding<bool> focus{};
};
struct ContextMenu {
    MenuBuilder items{};
};
struct OnDrop {
    std::vector<std::string> types{};
    std::function<bool(std::vector<DropItem>)> handler;
};
struct OnPaste {
    std::vector<std::string> types{};
    std::function<void(std::vector<DropItem>)> handler;
};
// What a drag that starts on the view carries, asked when the drag starts.
struct OnDrag {
    std::function<DropItem()> item;
};
struct SetButtonStyle {
    ButtonStyle style = ButtonStyle::automatic;
};
struct SetTextFieldStyle {
    TextFieldStyle style = TextFieldStyle::automatic;
};
struct SetLabelStyle {
    LabelStyle style = LabelStyle::automatic;
};
struct SetToggleStyle {
    ToggleStyle style = ToggleStyle::automatic;
};
struct SetControlSize {
    ControlSize size = ControlSize::regular;
};
struct AccessibilityLabel {
    std::string text{};
};
struct AccessibilityHint {
    std::string text{};
};
struct AccessibilityValue {
    std::string text{};
};
struct AccessibilityTraits {
    AccessibilityTrait add = AccessibilityTrait::none;
    AccessibilityTrait remove = AccessibilityTrait::none;
};
struct AccessibilityHidden {
    bool hidden = true;
};
struct AccessibilityElement {
    AccessibilityChildren children = AccessibilityChildren::combine;
};
struct AccessibilityAction {
    std::function<void()> action;
};
struct Animate {
    Animation animation{};
    AnyValue value{}; // empty: animates every change
};
struct Transit {
    Transition transition{};
};
struct NavigationTitle {
    std::string title{};
};
struct Toolbar {
    std::vector<ToolbarItem> items{};
};
// A page pushed on the enclosing navigation stack while `presented` holds; going back from it calls
// `dismiss` (which writes the binding back).
struct NavigationDestination {
    bool presented = false;
    std::function<void()> dismiss;
    std::function<Node()> content;
};
struct InteractiveDismissDisabled {
    bool disabled = true;
};
struct OnAppear {
    std::function<void()> action;
};
struct OnDisappear {
    std::function<void()> action;
};
struct OnChange {
    AnyValue value{};
    std::function<void(const AnyValue&, const AnyValue&)> action;
};
// A task that lives with the view: started when it appears, cancelled when it goes, and restarted (after
// cancelling the running one) whenever the key differs from the previous build's.
struct ViewTask {
    AnyValue key{};
    std::function<rt::Task<void>()> make;
};
struct Refreshable {
    std::function<rt::Task<void>()> action;
};
struct SetEnvironment {
    std::function<void(Environment&)> change;
};

enum class PresentationKind : std::uint8_t {
    sheet,
    popover,
    confirmationDialog,
    alert,
    fileImporter,
    photoPicker
};

// A presentation attached to a node. `key` is its identity while presented; `dismiss` is what the platform
// calls when the person closes it (it writes the binding back).
struct Present {
    PresentationKind kind = PresentationKind::sheet;
    bool presented = false;
    std::string key{};
    std::function<void()> dismiss;
    std::function<Node()> content;
    // The larger options are boxed, so that every modifier is not as large as a sheet's.
    Boxed<SheetOptions> sheet{};
    PopoverOptions popover{};
    Boxed<DialogOptions> dialog{};
    FileImporterOptions files{};
    PhotoPickerOptions photos{};
};

} // namespace mod

using Modifier =
    std::variant<mod::Padding, mod::Frame, mod::FixedSize, mod::Offset, mod::Scale, mod::LayoutPriority,
                 mod::ZIndex, mod::Opacity, mod::Hidden, mod::Background, mod::Overlay, mod::Border,
                 mod::ClipShape, mod::ContentShape, mod::Shadow, mod::Blend, mod::Tint, mod::Foreground,
                 mod::SetFont, mod::Tracking, mod::LineLimit, mod::MinimumScale, mod::MultilineAlignment,
                 mod::TextSelection, mod::SetTextCase, mod::Tag, mod::TestId, mod::Help, mod::Disabled,
                 mod::Shortcut, mod::OnTap, mod::OnPress, mod::OnHover, mod::OnKeyDown, mod::OnSubmit,
                 mod::Focused, mod::ContextMenu, mod::OnDrop, mod::OnPaste, mod::OnDrag, mod::SetButtonStyle,
                 mod::SetTextFieldStyle, mod::SetLabelStyle, mod::SetToggleStyle, mod::SetControlSize,
                 mod::AccessibilityLabel, mod::AccessibilityHint, mod::AccessibilityValue,
                 mod::AccessibilityTraits, mod::AccessibilityHidden, mod::AccessibilityElement,
                 mod::AccessibilityAction, mod::Animate, mod::Transit, mod::NavigationTitle, mod::Toolbar,
                 mod::NavigationDestination, mod::InteractiveDismissDisabled, mod::OnAppear, mod::OnDisappear,
                 mod::OnChange, mod::ViewTask, mod::Refreshable, mod::SetEnvironment, mod::Present>;

} // namespace tandro::ui
