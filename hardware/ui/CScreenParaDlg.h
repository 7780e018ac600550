// The screen-parameter dialog: the adapter page, the pages plugged in through ScreenParaPages
// (the cascade and the controller page) on a tab control, the parameter-file panel below them
// and a status bar that shows the result of every device command (WM_DEVICE_RESULT). While it
// exists its message window is g_screenParaWnd, which also takes WM_RELOAD_PAGES to refill the
// pages. Closing (close box, Esc) checks the card sizes and asks whether to store the
// parameters in the cards (ScreenParaStore); the dialog closes only when that allows.
#pragma once

#include "hardware/ParamFilePanel.h"
#include "hardware/ScreenParamDialogLinks.h"
#include "hardware/ui/ScreenParamDialogPages.h"

#include <QDialog>

#include <memory>
#include <vector>

class CBasicSetDialog;
class CSaveSetDialog;
class QLabel;
class QTabWidget;

class CScreenParaDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 132,
        IDC_STATUS_BAR = 99,
        IDC_TAB = 1019,
    };
    // What a tab shows.
    enum class Tab { Adapter, Cascade, Controller };

    CScreenParaDlg(const ScreenParaLinks& links, const ScreenParaPages& pages, ParamFilePanel::FileDialogs dialogs,
                   QWidget* parent = nullptr);
    ~CScreenParaDlg() override;

    HWND Handle() const { return m_hwnd; }
    CBasicSetDialog* BasicPage() { return m_basic; }
    CSaveSetDialog* FilePanel() { return m_panel; }
    QTabWidget* Tabs() { return m_tabs; }
    // The kind of each tab, left to right.
    std::vector<Tab> TabKinds() const;
    // Text of status-bar part 0 or 1, and whether part 1 shows the success icon.
    QString StatusText(int part) const;
    bool StatusOk() const { return m_statusOk; }

    // WM_DEVICE_RESULT: the text in status-bar part 1 with the success or failure icon.
    void OnDeviceResult(const QString& text, bool ok);
    // WM_RELOAD_PAGES.
    void OnReloadPages();
    // Close box and Esc: the closing check and the store (refused while a search runs).
    void OnCancel();
    void reject() override { OnCancel(); }

protected:
    // Runs the store prompt and returns its StoreChoice; tests answer it themselves.
    virtual int RunStorePrompt();

private:
    struct Page {
        Tab kind;
        QWidget* widget;
        IScreenParaPage* hosted; // null for the adapter page
    };
    void AddPage(Tab kind, const ScreenParaPageFactory& factory, int textKey);
    void OnTabChange(int index);
    void SetStatus(bool ok, const QString& text);
    IScreenParaPage* Hosted(Tab kind) const;

    ScreenParaLinks m_links;
    HWND m_hwnd = nullptr;
    QTabWidget* m_tabs;
    CBasicSetDialog* m_basic;
    CSaveSetDialog* m_panel;
    std::vector<std::unique_ptr<IScreenParaPage>> m_owned;
    std::vector<Page> m_pages;
    int m_current = 0;
    QLabel* m_status[2];
    QLabel* m_statusIcon;
    bool m_statusOk = true;
};
