#include <gtest/gtest.h>

#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/look/deferred_icons.hpp"

namespace tandro::ui::qt {
namespace {

// The overflow arrows under the proxy are read when drawn and look like the style's own; the style stays
// the one the application had.
TEST(DeferredIcons, TheOverflowArrowsDrawLikeTheStylesOwn) {
    QApplication& app = testing::app();
    const QString name = QApplication::style()->name();
    deferOverflowIcons(app);
    deferOverflowIcons(app); // once is enough
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), name);
    const std::unique_ptr<QStyle> own(QStyleFactory::create(name));
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                             QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
        SCOPED_TRACE(static_cast<int>(which));
        const QIcon deferred = QApplication::style()->standardIcon(which);
        EXPECT_FALSE(deferred.isNull());
        const QIcon copy = deferred; // a copy drawn first reads it for itself
        EXPECT_EQ(copy.pixmap(16, 16).toImage(), own->standardIcon(which).pixmap(16, 16).toImage());
        EXPECT_EQ(deferred.pixmap(16, 16).toImage(), own->standardIcon(which).pixmap(16, 16).toImage());
    }
}

} // namespace
} // namespace tandro::ui::qt
