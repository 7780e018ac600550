// The parameter-file panel below the screen-parameter dialog's pages (ParamFilePanel): the
// current file's path, Load, Save, Save as and Read back. When the panel goes (the dialog
// closes) the live parameters are saved into the current file.
#pragma once

#include "hardware/ParamFilePanel.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

class CSaveSetDialog : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 191,
        IDC_PATH = 1004,
        IDC_LIVE_SEND = 1077,
        IDC_STORE_ALL = 1081,
        IDC_LOAD = 1163,
        IDC_SAVE = 1164,
        IDC_SAVE_AS = 1165,
        IDC_READ_BACK = 1166,
    };

    CSaveSetDialog(const ScreenParaLinks& links, ParamFilePanel::FileDialogs dialogs, QWidget* parent = nullptr);
    ~CSaveSetDialog() override;

    ParamFilePanel& Panel() { return m_panel; }

    void OnLoadFile();
    void OnSaveFile();
    void OnSaveAs();
    void OnReadBack();
    void OnLiveSendCheck();
    void OnStoreAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Runs the read-back dialog modally; tests replace it.
    virtual void RunReadBackDialog();

private:
    ScreenParaLinks m_links;
    ParamFilePanel m_panel;
    QLineEdit* m_path;
    QCheckBox* m_liveSend;
};
