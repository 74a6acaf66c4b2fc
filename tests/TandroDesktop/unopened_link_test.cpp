// The box about a link no browser opened shows the link as a person reads it, on a line of its own, in a
// box wide enough for it.
#include "TandroDesktop/chrome/unopened_link.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <cstdlib>
#include <memory>

namespace tandro {
namespace {

TEST(UnopenedLink, TheLinkReadsAsAPersonReadsIt) {
    struct Case {
        const char* name;
        const char* link;
        const char* shown;
    };
    const Case cases[] = {
        {"the start page with the words in its fragment",
         "https://tandro.app/start#p=A%20flower%20shop%20in%20Calgary%2C%20caf%C3%A9%20%26%20more%3F",
         "https://tandro.app/start#p=A flower shop in Calgary, caf\u00e9 %26 more%3F"},
        {"a path and a query, an escaped delimiter kept",
         "https://example.com/p%C3%A4th/a%2Fb?q=a%20b&r=%3C1%3E",
         "https://example.com/p\u00e4th/a%2Fb?q=a b&r=<1>"},
        {"a host in Latin letters of its own", "https://xn--caf-dma.ca/", "https://caf\u00e9.ca/"},
        {"a host of another script that passes for a Latin name", "https://xn--80ak6aa92e.com/",
         "https://xn--80ak6aa92e.com/"},
        {"a host of Latin and another script mixed", "https://xn--pypal-4ve.com/",
         "https://xn--pypal-4ve.com/"},
        {"a host of one script of its own", "https://xn--e1afmkfd.xn--p1ai/",
         "https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444/"},
        {"a mark that turns the text around stays escaped", "https://example.com/a%E2%80%AEb",
         "https://example.com/a%E2%80%AEb"},
        {"a line break stays escaped", "https://example.com/?q=a%0Ab", "https://example.com/?q=a%0Ab"},
        {"escapes that are no text stay as they are", "https://example.com/%FF", "https://example.com/%FF"},
        {"a user part and its password are left out, a port kept", "http://me:secret@localhost:8080/x",
         "http://localhost:8080/x"},
        {"a link Qt's strict reading refuses, user part and all", "https://me:secret@example.com/a b|{c}\n",
         "https://example.com/a b|{c}"},
        {"a host of Latin letters that pass for plain ones", "https://xn--oogle-qmc.com/",
         "https://xn--oogle-qmc.com/"},
        {"a character past the first plane that draws nothing", "https://example.com/a%F3%A0%81%81b",
         "https://example.com/a%F3%A0%81%81b"},
        {"a port no browser reads, before an \"@\"", "https://evil.example:99999/x@good.com/", ""},
        {"a port of letters, before an \"@\"", "https://evil.example:pa/ss@good.com/", ""},
        {"a port no browser reads, an \"@\" in the query", "https://evil.example:99999/path?q=@paypal.com",
         ""},
        {"not a link", "not a link", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnopenedLink::readable(c.link).toStdString(), c.shown);
    }
}

TEST(UnopenedLink, TheBoxShowsTheLinkOnItsOwnLineAndIsWideEnoughForIt) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "tandro";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    const std::string link =
        "https://tandro.app/start#p=A%20bike%20repair%20shop%20in%20Halifax%20that%20rides%20"
        "all%20year%20round";
    QMessageBox* box = UnopenedLink::say(link, "the link", nullptr);
    QApplication::processEvents();
    EXPECT_EQ(box->text(), QString::fromUtf8("Couldn\u2019t open the link."));
    const QString shown =
        QStringLiteral("https://tandro.app/start#p=A bike repair shop in Halifax that rides all year round");
    const QStringList lines = box->informativeText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.back(), shown) << "the link on a line of its own";
    EXPECT_FALSE(box->informativeText().contains(QStringLiteral("%20")));
    EXPECT_FALSE(lines.front().contains(QStringLiteral("https:"))) << "the box's words hold no link";
    auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    EXPECT_GE(info->width(), info->fontMetrics().horizontalAdvance(shown)) << "the link fits on its line";
    EXPECT_GT(box->width(), info->fontMetrics().horizontalAdvance(shown));
    box->close();
    QApplication::processEvents();

    // A text no browser reads as a link: the box says so, and shows no host of it.
    QMessageBox* refused = UnopenedLink::say("https://evil.example:99999/x@good.com/", "the link", nullptr);
    QApplication::processEvents();
    EXPECT_EQ(refused->informativeText(),
              QString::fromUtf8("It isn\u2019t a link a web browser can read, so it isn\u2019t shown here."));
    EXPECT_FALSE(refused->informativeText().contains(QStringLiteral("good.com")));
    EXPECT_FALSE(refused->informativeText().contains(QStringLiteral("evil")));
    refused->close();
    QApplication::processEvents();
}

} // namespace
} // namespace tandro
