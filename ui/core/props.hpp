#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "ui/core/boxed.hpp"
#include "ui/core/node.hpp"
#include "ui/core/time.hpp"

namespace tandro::ui {

class ScrollProxy;

// What a node kind carries besides its children. One struct per family of kinds.

struct NoProps {};

struct StackProps {
    HAlign hAlign = HAlign::center;  // VStack, LazyVStack
    VAlign vAlign = VAlign::center;  // HStack
    Alignment alignment{};           // ZStack
    std::optional<double> spacing{}; // unset: the platform's default spacing
};

struct GridProps {
    double minimum = 0; // adaptive columns at least this wide
    std::optional<double> maximum{};
    double spacing = 8;    // between columns
    double rowSpacing = 8; // between rows
    HAlign alignment = HAlign::center;
    VAlign cellAlignment = VAlign::center;
    std::optional<int> maxColumns{}; // at most this many columns
};

struct SpacerProps {
    std::optional<double> minLength{};
};

struct ScrollProps {
    Axis axes = Axis::vertical;
    bool showsIndicators = true;
    bool bouncesOnlyWhenNeeded = false;
    std::shared_ptr<ScrollProxy> proxy{};
};

// A child of a `Placed` node at a frame computed from the offered size.
struct Placement {
    Rect frame{};
    Node node{};
};

struct PlacedProps {
    std::function<std::vector<Placement>(Size)> layout;
};

struct FirstFittingProps {
    Axis axis = Axis::horizontal;
};

struct TextRun {
    std::string text{};
    bool bold = false;
    bool italic = false;
    bool monospaced = false;
    std::optional<std::string> link{};
    std::optional<Color> color{};
    bool operator==(const TextRun&) const = default;
};

struct TextProps {
    std::vector<TextRun> runs{};
    [[nodiscard]] std::string plain() const {
        std::string s;
        for (const auto& r : runs)
            s += r.text;
        return s;
    }
};

struct ImageProps {
    enum class Source : std::uint8_t { symbol, bytes, qr, asset };
    Source source = Source::symbol;
    std::string name{}; // symbol or asset name, or the QR payload
    std::shared_ptr<const std::vector<std::uint8_t>> bytes{};
    bool resizable = false;
};

struct ShapeProps {
    ShapeSpec shape{};
};

struct SpinnerProps {
    std::optional<double> value{}; // 0...1 when the progress is known
};

struct ButtonProps {
    std::function<void()> action;
    ButtonRole role = ButtonRole::normal;
};

struct TextFieldProps {
    std::string title{};
    std::string placeholder{};
    std::optional<Color> placeholderColor{};
    std::string value{};
    std::function<void(std::string)> set;
    int minLines = 1; // growing from minLines to maxLines when maxLines > 1
    int maxLines = 1;
    ContentType contentType = ContentType::none;
    bool autocorrect = true;
};

struct ToggleProps {
    bool isOn = false;
    std::function<void(bool)> set;
};

struct PickerOption {
    std::string title{};
    std::optional<std::string> symbol{};
    // A choice shown but not to be picked.
    bool enabled = true;
};

struct PickerProps {
    std::vector<PickerOption> options{};
    std::optional<size_t> selected{};
    std::function<void(size_t)> choose;
    PickerStyle style = PickerStyle::automatic;
};

enum class DateParts : std::uint8_t { date = 1, hourAndMinute = 2, both = 3 };

struct DatePickerProps {
    WallTime value{};
    std::function<void(WallTime)> set;
    DateParts parts = DateParts::both;
    std::optional<WallTime> earliest{};
    std::optional<WallTime> latest{};
};

struct StepperProps {
    std::int64_t value = 0;
    std::function<void(std::int64_t)> set;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::int64_t step = 1;
};

struct MenuProps {
    MenuBuilder items{};
    bool showsIndicator = true;
    std::function<void()> primaryAction;
};

struct ListProps {
    ListStyle style = ListStyle::automatic;
    std::optional<Binding<std::optional<std::string>>> selection{}; // rows are tagged
};

struct FormProps {
    FormStyle style = FormStyle::automatic;
};

struct DisclosureProps {
    bool expanded = false;
    std::function<void(bool)> setExpanded;
};

struct SplitProps {
    double sidebarMin = 0;
    double sidebarIdeal = 0;
    double sidebarMax = 0;
};

struct TabItem {
    Words title{};
    std::optional<std::string> symbol{};
    std::string tag{};
};

struct TabProps {
    std::vector<TabItem> tabs{};
    std::string selected{};
    std::function<void(std::string)> select;
};

struct NavigationLinkProps {
    std::function<Node()> destination;
    /// A row that leads on through a place held elsewhere: tapping runs this, and a navigation destination
    /// bound to that place pushes the screen.
    std::function<void()> leadOn{};
};

struct WebViewProps {
    std::string url{};
};

// A place on a map; the map node's children are the annotations' contents, in the same order.
struct MapAnnotation {
    std::string id{};
    double latitude = 0;
    double longitude = 0;
    std::string title{};
    // The point of the content that sits on the place (bottom for a pin, centre for a mark).
    UnitPoint anchor = UnitPoint::center();
    bool operator==(const MapAnnotation&) const = default;
};

// Where a map looks: its centre and its zoom level (the world is 256 * 2^zoom points wide).
struct MapCamera {
    double latitude = 0;
    double longitude = 0;
    double zoom = 0;
    bool operator==(const MapCamera&) const = default;
};

struct MapProps {
    std::vector<MapAnnotation> annotations{};
    // None: automatic, framing every annotation.
    std::optional<MapCamera> camera{};
    // Called when the person pans or zooms.
    std::function<void(std::optional<MapCamera>)> setCamera;
};

struct ChartMark {
    enum class Type : std::uint8_t { bar, line, point, area };
    Type type = Type::bar;
    std::string x{}; // the category, in the order first seen
    double y = 0;
    std::string series{};
    bool operator==(const ChartMark&) const = default;
};

// How one series is drawn; a series without a style uses the renderer's accent.
struct ChartSeriesStyle {
    std::string series{};
    Color color{};
    double lineWidth = 1.5;
    std::vector<double> dash{}; // on, off...: empty for a solid line
    bool operator==(const ChartSeriesStyle&) const = default;
};

// A labelled mark on the category axis.
struct ChartAxisMark {
    std::string x{};
    std::string label{};
    bool operator==(const ChartAxisMark&) const = default;
};

struct ChartProps {
    std::vector<ChartMark> marks{};
    std::vector<ChartSeriesStyle> styles{};
    std::vector<ChartAxisMark> xMarks{};
};

struct TimelineProps {
    Duration period{};
    std::function<Node(WallTime)> content;
};

struct ComponentProps {
    std::type_index type = typeid(void);
    std::shared_ptr<const void> view{};
    Node (*body)(const void*, Context&) = nullptr;
    // Whether two views of the type are equal; null for a type that cannot be compared. A view equal to the
    // one of the previous build, in the same environment and with nothing of its own changed, is not built
    // again.
    bool (*equal)(const void*, const void*) = nullptr;
};

// The kinds larger than a few words are boxed, so that every node (most are texts, stacks and components)
// is not as large as a text field's; `NodeData::as` reads through the box.
using Props = std::variant<NoProps, StackProps, Boxed<GridProps>, SpacerProps, ScrollProps, PlacedProps,
                           FirstFittingProps, TextProps, Boxed<ImageProps>, Boxed<ShapeProps>, SpinnerProps,
                           ButtonProps, Boxed<TextFieldProps>, ToggleProps, Boxed<PickerProps>,
                           Boxed<DatePickerProps>, Boxed<StepperProps>, Boxed<MenuProps>, Boxed<ListProps>,
                           FormProps, DisclosureProps, SplitProps, Boxed<TabProps>, NavigationLinkProps,
                           WebViewProps, Boxed<MapProps>, Boxed<ChartProps>, TimelineProps, ComponentProps>;

namespace detail {
template <class P, class V> struct BoxedIn;
template <class P, class... Ts> struct BoxedIn<P, std::variant<Ts...>> {
    static constexpr bool value = (std::is_same_v<Boxed<P>, Ts> || ...);
};
} // namespace detail

// Whether a kind's props live boxed in `Props`.
template <class P> inline constexpr bool boxedProps = detail::BoxedIn<P, Props>::value;

// Named subtrees of a node besides its children (a button's label, a section's header).
enum class Slot : std::uint8_t { label, icon, title, header, footer, sidebar, content, detail };

struct SlotNode {
    Slot slot{};
    Node node{};
};

} // namespace tandro::ui
