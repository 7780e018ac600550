// The effect panel: a thin view over EffectPanel.
#pragma once

#include "program/EffectPanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

class CEffectDialog : public CPanelView {
public:
    enum { IDD = 155 };

    CEffectDialog(vx::PanelServices& services, QWidget* parent = nullptr);
    ~CEffectDialog() override;

    void ApplyTexts() override;
    vx::EffectPanel& Logic() { return *logic_; }

private:
    void Sync();

    std::unique_ptr<vx::EffectPanel> logic_;
};
