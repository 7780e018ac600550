// The cascade page of the screen-parameter dialog: the receiving cards as a grid of rows and
// columns (number, width and height of each card), the edits that change them, the eight
// buttons that number the cards along a cascade order and the refresh that pushes the cascade
// to the cards and draws it on the output window. Every edit is written into g_cardLayout at
// once; the screen size words of g_screenParams follow at each refresh.
//
// The page is a child widget without OK or Cancel: Enter and Esc pressed in it close nothing.
// The card editing is CascadeGrid, the push CascadeRefresh.
#pragma once

#include "hardware/CascadeGrid.h"
#include "hardware/CascadeRefresh.h"
#include "hardware/ui/ScreenParamDialogPages.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace vx {
class CGridCtrl;
}

class CUplinkDialog : public QWidget {
    Q_OBJECT
public:
    // Control ids.
    enum : int {
        IDD = 148,
        IDC_ROWS = 1099,
        IDC_COLUMNS = 1100,
        IDC_NUMBER = 1101,
        IDC_CARD_WIDTH = 1102,
        IDC_CARD_HEIGHT = 1103,
        IDC_REFRESH = 1104,
        IDC_ORDER_FIRST = 1185, // buttons 1185..1192: cascade orders 0..7
        IDC_ROWS_LABEL = 1334,
        IDC_COLUMNS_LABEL = 1335,
        IDC_NUMBER_LABEL = 1336,
        IDC_WIDTH_LABEL = 1337,
        IDC_HEIGHT_LABEL = 1338,
        IDC_ORDER_LABEL = 1339,
        IDC_HINT = 1340,
    };

    // The page pushes to the main window `mainWnd` (WM_DEVICE_COMMAND, lParam 1) and draws on
    // the output window `outputWnd` (WM_SHOW_CARD_LAYOUT), whose frame size it reads from
    // g_outputFrameWidth and g_outputFrameHeight. It shows g_cardLayout and checks the order
    // button of byte 244.
    CUplinkDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    // The same with the push bound by the caller; links left unset take the defaults above
    // (the frame size, the dispatching wait).
    explicit CUplinkDialog(CascadeLinks links, QWidget* parent = nullptr);

    // Rebuilds the grid for rows x columns cards: copies of `cells` (in array order), or fresh
    // cards numbered row by row, 128 x 128, for null. The host refills the page with
    // ShowCardLayout(g_cardLayout.rows, g_cardLayout.columns, g_cardLayout.cells).
    void ShowCardLayout(int rows, int columns, const CardCell* cells);
    // 1 when no card number other than 0 occurs twice in g_cardLayout; else warns and gives 0.
    int CheckCardNumbers();
    // Recomputes the screen size words, checks the numbers, pushes the cascade and draws it on
    // the output window; 0 when a repeated number stopped it.
    int RefreshCascade();
    // Rebuilds g_cardLayout from the grid.
    void CardLayoutFromGrid();

    const CascadeGrid& Cards() const { return m_cards; }
    vx::CGridCtrl* Grid() const { return m_grid; }
    int CurrentOrder() const { return m_order.Current(); }

public slots:
    void OnRowsChange();
    void OnColsChange();
    void OnNumberChange();
    void OnCardWidthChange();
    void OnCardHeightChange();
    void OnOrderButton(int order);
    // The focus card's number and size into the edits.
    void ShowSelectedCard();

protected:
    // Message boxes; tests record them instead.
    virtual void ShowMessage(const QString& text, const QString& caption, int flags);
    // A pause that dispatches nothing (after the cascade was drawn); tests skip it.
    virtual void Pause(unsigned ms);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class CardEdit { Number, Width, Height };

    void ReadControls();
    void WriteControls();
    // Brings `member` into its limits; when it moved, writes the members into the controls and
    // selects the edit's text.
    void ClampEditValue(unsigned& member, unsigned minimum, unsigned maximum, QLineEdit* edit);
    void ApplyCardEdit(CardEdit edit);
    void ShowCard(int row, int column);
    void CheckOrderButton(int order, bool checked);

    CascadeLinks m_links;
    vx::CGridCtrl* m_grid;
    CascadeGrid m_cards;
    CascadeOrderChoice m_order;
    unsigned m_rows = 0, m_columns = 0, m_number = 0, m_cardWidth = 0, m_cardHeight = 0;
    QLineEdit* m_edits[5];
    QPushButton* m_refresh;
    QToolButton* m_orderButtons[8];
};

// The page as the screen-parameter dialog hosts it: refilled from the live card layout, the
// cascade pushed when it comes to the front, and not left while two cards share a number.
ScreenParaPageFactory UplinkPageFactory(HWND mainWnd, HWND outputWnd);
