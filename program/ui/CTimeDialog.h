// The timer panel: a thin view over TimePanel. Its labels keep their fixed texts.
#pragma once

#include "program/TimePanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

class CTimeDialog : public CPanelView {
public:
    enum { IDD = 211 };

    CTimeDialog(vx::PanelServices& services, QWidget* parent = nullptr);
    ~CTimeDialog() override;

    void ApplyTexts() override {}
    vx::TimePanel& Logic() { return *m_logic; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Sync();

    std::unique_ptr<vx::TimePanel> m_logic;
};
