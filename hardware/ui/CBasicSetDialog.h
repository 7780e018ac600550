// The adapter page of the screen-parameter dialog: the network adapter and the controller
// search (ControllerSearch), the output-window rectangle, the frame rate and what the cards
// show without a signal. Every opening reads the parameter block and Setting.cfg afresh.
#pragma once

#include "hardware/ControllerSearch.h"
#include "hardware/ScreenParamDialogLinks.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CBasicSetDialog : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 146,
        IDC_LEFT = 1004,
        IDC_TOP = 1005,
        IDC_WIDTH = 1006,
        IDC_HEIGHT = 1007,
        IDC_ADAPTER = 1050,
        IDC_ADAPTER_LABEL = 1070,
        IDC_SEARCH_ALL = 1071,
        IDC_SEARCH_CURRENT = 1072,
        IDC_ADAPTER_GROUP = 1073,
        IDC_WINDOW_GROUP = 1074,
        IDC_LEFT_LABEL = 1075,
        IDC_TOP_LABEL = 1076,
        IDC_WIDTH_LABEL = 1077,
        IDC_HEIGHT_LABEL = 1078,
        IDC_SEARCH_LIST = 1130,
        IDC_FRAME_RATE = 1131,
        IDC_NO_SIGNAL_BLACK = 1132,
        IDC_NO_SIGNAL_LAST = 1133,
        IDC_NO_SIGNAL_STORED = 1134,
        IDC_COLOUR_QUALITY = 1143,
        IDC_APPLY_RECT = 1166,
        IDC_FRAME_RATE_LABEL = 1285,
        IDC_SEARCH_LABEL = 1286,
        IDC_COLOUR_QUALITY_LABEL = 1287,
        IDC_NO_SIGNAL_LABEL = 1288,
    };

    explicit CBasicSetDialog(const ScreenParaLinks& links, QWidget* parent = nullptr);

    // Members the screen-parameter dialog reads and writes directly.
    int m_frameRateIndex = 10;
    int m_noSignalIndex = 1;
    int m_colourQuality = 0;
    unsigned m_left = 0, m_top = 0, m_width = 256, m_height = 256;

    // Data exchange: controls into the members (save) or members into the controls.
    void UpdateData(bool save);

    void OnSearchCurrent();
    void OnSearchAll();
    void OnFrameRate();
    void OnNoSignal();
    void OnColourQuality();
    void OnApplyWindowRect();

    const std::vector<AdapterInfo>& Adapters() const { return m_adapters; }
    // True while a search runs (it dispatches messages while it waits).
    bool IsSearching() const { return m_searching; }

protected:
    // Keeps only digits and backspace in the four rectangle edits; no context menu on them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyTexts();
    void Search(bool all);
    void AddLine(const QString& line);
    void OnSizeChange(QLineEdit* edit, unsigned& member);

    ScreenParaLinks m_links;
    std::vector<AdapterInfo> m_adapters;
    QListWidget* m_list;
    QComboBox* m_adapter;
    QComboBox* m_frameRate;
    QComboBox* m_qualityCombo;
    QButtonGroup* m_noSignal;
    QLineEdit* m_edits[4];
    QPushButton* m_searchCurrent;
    QPushButton* m_searchAll;
    bool m_searching = false;
};
