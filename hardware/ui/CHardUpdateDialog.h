// The firmware update dialog: choose a firmware file (from the library or any folder), search
// the cards on the adapter, and update them normally or, when the opener allows it, fast. Its
// logic is FirmwareUpdateController; the dialog holds the controls (with their ids) and carries
// the workers' progress (WM_FIRMWARE_PROGRESS, posted to a message window of its own) to it.
#pragma once

#include "hardware/FirmwareUpdate.h"

#include <QDialog>

class CListCtrlEx;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CHardUpdateDialog : public QDialog, private vx::IFirmwareUpdateHost {
    Q_OBJECT
public:
    enum : int {
        IDD = 224,
        IDC_STATUS_BAR = 99,
        IDC_PATH = 1004,
        IDC_CHOOSE = 1078,
        IDC_SEARCH = 1079,
        IDC_UPDATE = 1080,
        IDC_CANCEL = 1081,
        IDC_FAST_UPDATE = 1082,
        IDC_ALL_CARDS = 1179,
        IDC_FILE_VERSION = 1180,
        IDC_LIST = 1181,
        IDC_CHANGED_CARDS = 1182,
        IDC_PATH_LABEL = 1295,
        IDC_VERSION_LABEL = 1296,
        IDC_WARNING = 1297,
        ID_FROM_LIBRARY = 10000,
        ID_FROM_FOLDER = 10001,
    };
    enum : int { kProgressColumn = 4, kStatusColumn = 5 };

    // `outputWnd` receives WM_SET_OUTPUT_MODE around an update.
    CHardUpdateDialog(DeviceApi& api, HWND outputWnd, QWidget* parent = nullptr);
    ~CHardUpdateDialog() override;

    // Set by the opener before the dialog runs: shows the fast update and its warning.
    void SetFastUpdateAllowed(int allowed);

    HWND Handle() const { return m_hwnd; }
    vx::FirmwareUpdateController& Controller() { return m_controller; }
    CListCtrlEx* List() const { return m_list; }
    QString StatusText(int part) const;

public slots:
    void OnChooseFile();
    void OnSearch();
    void OnUpdate();
    void OnFastUpdate();
    void OnCancelButton();

    // Esc, the close box and button 1081: stops a running update, waits for it and closes.
    void reject() override;

protected:
    // The two sources of a file; empty when the operator cancels. Tests choose instead.
    virtual int RunFileMenu();
    virtual QString PickFromLibrary();
    virtual QString PickFromFolder();
    void ShowMessage(const QString& text, const QString& caption, int flags) override;

private:
    void ApplyTexts();
    void CommitControls();

    // IFirmwareUpdateHost
    void SetStatus(const QString& text) override;
    void ClearRows() override;
    void AddCardRow(int row, int card, const QString& model, const QString& version) override;
    void SetRowStatus(int row, const QString& text) override;
    void ShowRow(int row) override;
    void EnableButton(int id, bool enable) override;
    void ShowFile(const QString& path, const QString& versionText) override;
    LRESULT ToOutput(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Wait(unsigned ms) override;
    void PostProgress(int row, int value) override;

    vx::FirmwareUpdateController m_controller;
    HWND m_outputWnd;
    HWND m_hwnd = nullptr;
    bool m_closeAfterSearch = false;
    bool m_cancelling = false;
    QLabel* m_status[2] = {};
    CListCtrlEx* m_list = nullptr;
    QLineEdit* m_path = nullptr;
    QLabel* m_fileVersion = nullptr;
    QRadioButton* m_changedCards = nullptr;
    QRadioButton* m_allCards = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_fastUpdate = nullptr;
    QPushButton* m_cancel = nullptr;
};
