// The program panel: a thin view over ProgramPagePanel.
#pragma once

#include "program/ProgramPagePanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

class CProgramPageDlg : public CPanelView {
public:
    enum { IDD = 151 };

    CProgramPageDlg(vx::PanelServices& services, QWidget* parent = nullptr);
    ~CProgramPageDlg() override;

    void ApplyTexts() override;
    vx::ProgramPagePanel& Logic() { return *m_logic; }

private:
    void Sync();

    // Owned by the view; Logic() hands out a reference that is valid as long as the view lives.
    std::unique_ptr<vx::ProgramPagePanel> m_logic;
};
