// The mirror panel: a thin view over MirrorAreaPanel.
#pragma once

#include "program/MirrorAreaPanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

class CMirrorAreaDialog : public CPanelView {
public:
    enum { IDD = 339 };

    CMirrorAreaDialog(vx::PanelServices& services, QWidget* parent = nullptr);
    ~CMirrorAreaDialog() override;

    void ApplyTexts() override;
    vx::MirrorAreaPanel& Logic() { return *m_logic; }

private:
    void Sync();

    // Owned by the view and created in its constructor; every handler and Sync reach the panel's
    // state only through it.
    std::unique_ptr<vx::MirrorAreaPanel> m_logic;
};
