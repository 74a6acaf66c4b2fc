#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// Text fields and secure fields: one line on QLineEdit, several on QPlainTextEdit growing from the least to
// the most lines asked for. What the person types goes to the binding. The field takes a text from the node
// only when the model has written one of its own (a binding that normalises, a cleared draft): a rebuild
// that brings back the text last taken, or one the person typed on the way, leaves the typing alone, so a
// rebuild built before the latest keys never rewrites them. Keys that come while the model has changes not
// yet shown (a submit that clears the field) wait for the sync, so they edit what the model holds. Focus
// follows a focus binding both ways; Return submits, Shift+Return starts a new line in a field that grows.
class TextFieldContent : public Content, public QObject {
public:
    TextFieldContent(RenderContext& ctx, Kind kind);
    ~TextFieldContent() override;

    QWidget* widget() override;
    void sync(Instance& inst, const Inherit& in) override;
    // Every submit action around the field, the nearest first.
    [[nodiscard]] std::vector<std::function<void()>> submitActions() const;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal; }
    [[nodiscard]] bool interactive() const override { return true; }
    bool activate() override;

    [[nodiscard]] QLineEdit* lineEdit() const { return line_; }
    [[nodiscard]] QPlainTextEdit* textEdit() const { return multi_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    void focusChanged(bool in);
    void submit();
    void applyFocus();
    void fitLines();
    [[nodiscard]] bool takes(const std::string& value, const QString& shown);
    [[nodiscard]] bool holdUntilSynced(QObject* watched, QEvent* event);

    RenderContext& ctx_;
    Kind kind_;
    QWidget* host_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    int minLines_ = 1;
    int maxLines_ = 1;
    std::function<void(std::string)> set_;
    // The instance last synced; the submit actions around it are read from it when Return comes, as the
    // views around the field may have been rebuilt since without the field.
    Kept<Instance> inst_;
    // The value last taken from the node, and what was typed since (oldest first); unset after a submit,
    // whose action may write anything, even the value last taken.
    std::optional<std::string> taken_;
    std::vector<std::string> typed_;
    // Keys that came while the model had changes the field did not show yet, sent again after the sync.
    std::set<const QEvent*> held_;
    std::optional<Binding<bool>> focus_;
    bool syncing_ = false;
};

} // namespace tandro::ui::qt
