// The effect panel: a thin view over EffectPanel.
#pragma once

#include "program/EffectPanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

// Logic() hands out a reference into the object m_logic owns, so that reference is valid only
// while this dialog exists; it is dereferenced without a null check.
class CEffectDialog : public CPanelView {
public:
    enum { IDD = 155 };

    CEffectDialog(vx::PanelServices& services, QWidget* parent = nullptr);
    ~CEffectDialog() override;

    void ApplyTexts() override;
    vx::EffectPanel& Logic() { return *m_logic; }

private:
    void Sync();

    std::unique_ptr<vx::EffectPanel> m_logic;
};
