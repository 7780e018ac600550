// The area panel: a thin view over AreaSetPanel.
#pragma once

#include "program/AreaSetPanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

class CAreaSetDialog : public CPanelView {
public:
    enum { IDD = 157 };

    CAreaSetDialog(vx::PanelServices& services, QWidget* parent = nullptr);
    ~CAreaSetDialog() override;

    void ApplyTexts() override;
    vx::AreaSetPanel& Logic() { return *m_logic; }

private:
    // Copies the logic's control values into the widgets. The constructor installs it as the
    // logic's changed handler, so it runs after every change.
    void Sync();

    std::unique_ptr<vx::AreaSetPanel> m_logic;
};
