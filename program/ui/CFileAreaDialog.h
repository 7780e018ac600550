// The item-list panel: a thin view over FileAreaPanel. Its window takes WM_REFRESH_PANEL, the
// render requests and WM_ITEM_EDITED.
#pragma once

#include "program/FileAreaPanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

class QListWidget;

class CFileAreaDialog : public CPanelView {
public:
    enum { IDD = 136, IDC_LIST = 1069 };
    // What a row keeps besides its text: the theme name of its icon and the file the icon is of.
    static constexpr int kIconNameRole = Qt::UserRole;
    static constexpr int kIconFileRole = Qt::UserRole + 1;

    CFileAreaDialog(vx::PanelServices& services, const vx::ProgramFolder& folder, QWidget* parent = nullptr);
    ~CFileAreaDialog() override;

    void ApplyTexts() override;
    vx::FileAreaPanel& Logic() { return *m_logic; }
    QListWidget* List() const { return m_list; }
    // Runs a menu command of the item menu (32945-32950, 32982).
    void OnCommand(int command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Sync();
    void ShowItemMenu(const QPoint& pos);

    std::unique_ptr<vx::FileAreaPanel> m_logic;
    QListWidget* m_list = nullptr;
};
