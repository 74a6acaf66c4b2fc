#pragma once

#include "TandroApp/ask/proposal.hpp"
#include "TandroApp/home/me_day.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro {

class ApprovalsModel;
class HomeModel;
class HomeSession;

/// "Good morning, Ann": the period from the hour of the computer's own clock.
std::string greeting(const std::string& name, WallTime at, const TimeZone& zone);

/// The Home screen of a business or of the personal space: the day's header, the loading and failure status,
/// the filter, and two columns of cards built from its model.
struct HomeView {
    std::shared_ptr<HomeModel> model;
    /// What the screen asks of the session (its name, business, sections, the other features' models).
    std::shared_ptr<HomeSession> session;

    /// One row of "Needs you".
    struct NeedRow {
        struct Link {
            std::string id;
            std::string icon;
            std::string title;
            std::string detail;
            std::string action;
            std::function<void()> open;
        };
        std::variant<Proposal, Link, MeDay::Reminder> value;

        std::string id() const;
    };

    ui::Node body(ui::Context& context) const;

    // The pieces, each built from the models at every draw.
    bool showsDay() const;
    std::string approvalsKey() const;
    std::shared_ptr<ApprovalsModel> approvals() const;
    std::vector<NeedRow> needRows(ui::Context& context) const;
    std::optional<DayBooking> firstBooking() const;

    ui::Node header(ui::Context& context) const;
    std::vector<ui::Node> status(ui::Context& context) const;
    // The status's problem lines (a note, and its button), in the column while nothing else shows, else
    // past the page's last row.
    std::vector<ui::Node> statusProblems(ui::Context& context) const;
    ui::Node briefCard(ui::Context& context) const;
    ui::Node filterRow(ui::Context& context) const;
    ui::Node chip(TodayShow value, ui::Node label) const;
    ui::Node needsBlock(ui::Context& context) const;
    ui::Node needRow(const NeedRow& row, ui::Context& context) const;
    ui::Node dayBlock(ui::Context& context) const;
    ui::Node bizCard(ui::Context& context) const;
    ui::Node laterBlock(ui::Context& context) const;
    ui::Node meClosedCard(ui::Context& context) const;
    ui::Node clearCard(ui::Context& context) const;

private:
    std::vector<DayItem> dayItems() const;
    /// Opens a page of the service's web app in the browser.
    std::function<void(std::string)> webOpener(ui::Context& context) const;
};

} // namespace tandro
