#pragma once

// The inspector's control for the font of a text: a compact button naming
// the bound font's family, drawn in that very font, with the face beside it
// when it is not the regular one. A click opens a popup (520 × 420) with a
// search field, every installed family drawn in its own typeface and the
// faces of the chosen family. Clicking a family or a face writes the
// PostScript name of one face into the binding at once, even when it is the
// same name; the popup stays open so several fonts can be tried in a row.
// What a write means (an edit of the text layer) is the owner's business.
//
// Children by object name: "fontFamilyLabel", "fontFaceLabel"; in the popup
// "fontPickerPopup": "fontSearch", "fontCount", "fontFamilies", "fontStyles".

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FontPickerPanel;
class QLabel;

struct FontNameBinding {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

class FontPickerButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int popupWidth = 520;
    static constexpr int popupHeight = 420;

    explicit FontPickerButton(FontNameBinding fontName, QWidget* parent = nullptr);
    ~FontPickerButton() override;

    // The bound name changed: the label follows.
    void refresh();
    QString familyText() const;
    // The face name shown beside the family; empty when none is shown.
    QString faceText() const;

    bool isPresented() const { return m_popup != nullptr; }
    void togglePresented();
    FontPickerPanel* panel() const;
    QWidget* popup() const { return m_popup; }

    // The family and face of an installed font by name, as the label and the
    // panel read them; none when nothing installed answers to it.
    struct Resolved {
        QString family;
        QString style;
        QFont font; // at 12 px
    };
    static std::optional<Resolved> resolve(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FontNameBinding m_binding;
    QLabel* m_family = nullptr;
    QLabel* m_face = nullptr;
    bool m_pressed = false;
    QPointer<QWidget> m_popup;
    QPointer<FontPickerPanel> m_panel;
};
