/*
 * Maps the kind of a node to a new content object that will build and sync its widgets. The kind
 * alone decides: no props are read here, and the content meets its instance only when it is
 * synced. Several kinds may share a class, and where that class has to tell them apart, the kind
 * is passed to its constructor.
 */
#include "ui/qt/contents/button_content.hpp"
#include "ui/qt/contents/chart_map_contents.hpp"
#include "ui/qt/contents/container_contents.hpp"
#include "ui/qt/contents/control_contents.hpp"
#include "ui/qt/contents/painted_contents.hpp"
#include "ui/qt/contents/scroll_content.hpp"
#include "ui/qt/contents/stack_content.hpp"
#include "ui/qt/contents/text_content.hpp"
#include "ui/qt/contents/text_field_content.hpp"
#include "ui/qt/contents/web_view_content.hpp"
#include "ui/qt/contents/z_stack_content.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// The caller owns the result. Several contents keep the reference to ctx, so the context must
// outlive them. A content reads the props of its own kind in sync, so it must be given instances
// of the kind it was made for.
std::unique_ptr<Content> makeContent(RenderContext& ctx, Kind kind, NodeView&) {
    switch (kind) {
    case Kind::HStack:
        return std::make_unique<StackContent>(ctx, Qt::Horizontal);
    // These kinds share the plain vertical stack, which lays out whatever children the node has.
    case Kind::VStack:
    case Kind::LazyVStack:
    case Kind::Group:
    case Kind::Empty:
    case Kind::Component:
    case Kind::Timeline:
        return std::make_unique<StackContent>(ctx, Qt::Vertical);
    case Kind::ZStack:
        return std::make_unique<ZStackContent>(ctx);
    case Kind::AdaptiveGrid:
        return std::make_unique<GridContent>(ctx);
    case Kind::Spacer:
        return std::make_unique<SpacerContent>();
    case Kind::Divider:
        return std::make_unique<DividerContent>(ctx);
    case Kind::ScrollView:
        return std::make_unique<ScrollContent>(ctx);
    case Kind::Placed:
        return std::make_unique<PlacedContent>(ctx);
    case Kind::FirstFitting:
        return std::make_unique<FirstFittingContent>(ctx);
    case Kind::Text:
        return std::make_unique<TextContent>(ctx);
    case Kind::Label:
        return std::make_unique<LabelContent>(ctx);
    case Kind::Image:
        return std::make_unique<ImageContent>(ctx);
    case Kind::Shape:
        return std::make_unique<ShapeContent>(ctx);
    case Kind::Spinner:
        return std::make_unique<SpinnerContent>(ctx);
    case Kind::Button:
    case Kind::Menu:
    case Kind::NavigationLink:
        return std::make_unique<ButtonContent>(ctx, kind);
    case Kind::TextField:
    case Kind::SecureField:
        return std::make_unique<TextFieldContent>(ctx, kind);
    case Kind::Toggle:
        return std::make_unique<ToggleContent>(ctx);
    case Kind::Picker:
        return std::make_unique<PickerContent>(ctx);
    case Kind::DatePicker:
        return std::make_unique<DatePickerContent>(ctx);
    case Kind::Stepper:
        return std::make_unique<StepperContent>(ctx);
    case Kind::List:
    case Kind::Form:
    case Kind::Section:
        return std::make_unique<ListContent>(ctx, kind);
    case Kind::LabeledRow:
        return std::make_unique<LabeledRowContent>(ctx);
    case Kind::DisclosureGroup:
        return std::make_unique<DisclosureContent>(ctx);
    case Kind::SplitView:
        return std::make_unique<SplitContent>(ctx);
    case Kind::TabView:
        return std::make_unique<TabContent>(ctx);
    case Kind::NavigationStack:
        return std::make_unique<NavigationContent>(ctx);
    case Kind::WebView:
        return std::make_unique<WebViewContent>(ctx);
    case Kind::Map:
        return std::make_unique<MapContent>(ctx);
    case Kind::Chart:
        return std::make_unique<ChartContent>(ctx);
    }
    // Reached by a value without a case above. As the switch has no default label, a compiler that
    // checks enum switches can point out a kind added to Kind but not here; until it has a case,
    // it shows the placeholder.
    return std::make_unique<PlaceholderContent>(ctx);
}

} // namespace tandro::ui::qt
