#pragma once

// Status tips: a one-line help text on a control, shown as its tooltip and,
// while the pointer is over the control, in the window's status bar.
//
// Each window owns one StatusTipController. A hover takes the tip with a new
// token from `begin`, and only the hover that took it can clear it with
// `end`: when the pointer passes straight from one control to its neighbour
// the two hover changes may arrive in either order, and the newer tip must
// survive the older control's exit.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

class StatusTipController : public QObject {
    Q_OBJECT

public:
    explicit StatusTipController(QObject* parent = nullptr);

    // The hover tip on show, if any.
    const std::optional<QString>& tip() const { return m_tip; }

    // Shows `text` and returns the token that owns it (the first is 1; the
    // counter wraps to 0 after the largest value).
    std::uint64_t begin(const QString& text);
    // Clears the tip when `token` owns it; otherwise does nothing.
    void end(std::uint64_t token);
    // Changes the text when `token` owns the tip; otherwise does nothing.
    void replace(std::uint64_t token, const QString& text);

    // The controller of the window whose content was shown last; none once
    // that controller is gone.
    static StatusTipController* active();
    static void setActive(StatusTipController* controller);

    // Makes `controller` the one every control inside `root` reports to.
    static void install(QWidget* root, StatusTipController* controller);
    // The controller installed on `widget` or its nearest ancestor; else a
    // shared controller whose tips no status bar shows.
    static StatusTipController* forWidget(const QWidget* widget);
    static StatusTipController* shared();

Q_SIGNALS:
    void tipChanged();

private:
    void setTip(const std::optional<QString>& tip);

    std::optional<QString> m_tip;
    std::uint64_t m_token = 0;
    std::uint64_t m_activeToken = 0;
};

// Reports the hovering of one control to its window's controller: the
// pointer entering the control begins a tip, leaving it ends that tip. The
// control's tooltip is the same text. A control destroyed or hidden while
// hovered ends its tip too, so a rebuilt panel never leaves a stale tip.
class StatusTipModifier : public QObject {
    Q_OBJECT

public:
    StatusTipModifier(QWidget* control, const QString& text);
    ~StatusTipModifier() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The token of the current hover; 0 while the control is not hovered.
    std::uint64_t token() const { return m_token; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();
    void leave();

    QWidget* m_control;
    QString m_text;
    std::uint64_t m_token = 0;
    // Apart from the token, which may be 0 once the counter has wrapped.
    bool m_hovered = false;
    QPointer<StatusTipController> m_tips;
};

// Gives `control` the status tip `text` (and the same tooltip); a second
// call changes the text. The one way controls get a status tip.
StatusTipModifier* applyStatusTip(QWidget* control, const QString& text);
