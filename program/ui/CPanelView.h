// The common frame of the editor panels' views: a child widget with a window handle whose
// messages go to the panel's logic, controls made with their dialog ids, and a guard that keeps
// the controls' own change signals quiet while the view shows the logic's state.
#pragma once

#include "platform/win/WinTypes.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CColorPicker;

class CPanelView : public QWidget {
public:
    explicit CPanelView(QWidget* parent = nullptr);
    ~CPanelView() override;

    HWND Handle() const { return m_hwnd; }
    // Re-reads every text of the panel from the current language file.
    virtual void ApplyTexts() = 0;

protected:
    // Routes the window's messages to `proc`.
    void Bind(std::function<LRESULT(UINT, WPARAM, LPARAM)> proc);

    QLabel* Label(int id, const QString& text = QString());
    QComboBox* Combo(int id, bool editable = false);
    QLineEdit* Edit(int id, int maxLength = 0, bool digitsOnly = false);
    QCheckBox* Check(int id, const QString& text = QString());
    QPushButton* Button(int id, const QString& text = QString());
    // A push button only as wide as its short text or glyph.
    QPushButton* SmallButton(int id, const QString& text);
    CColorPicker* Picker(int id);

    // Calls `handler` with the new text whenever the user edits line edit `id`.
    void OnTextEdited(int id, std::function<void(const QString&)> handler);

    // The control `id`, looked up among the panel's own controls before its pages'.
    QWidget* Item(int id) const;

    // Texts of `section`.
    static QString Text(const QString& section, int key);
    void SetText(int id, const QString& section, int key);
    // Refills a combo with the texts of keys first..last, keeping its selection.
    void FillCombo(int id, const QString& section, int first, int last);

    bool m_syncing = false;

private:
    HWND m_hwnd = nullptr;
};

// Sets a combo's index, a line edit's text or a check box's state without their signals.
void SetComboIndex(QComboBox* combo, int index);
void SetEditText(QLineEdit* edit, const QString& text);
void SetChecked(QCheckBox* box, bool on);
