// The clock panel: a thin view over ClockAreaPanel, with its analog, digital and Flash pages.
#pragma once

#include "program/ClockAreaPanel.h"
#include "program/ui/CPanelView.h"

#include <memory>

class QStackedWidget;

class CClockAreaDialog : public CPanelView {
public:
    enum { IDD = 325 };

    CClockAreaDialog(vx::PanelServices& services, QWidget* parent = nullptr);
    ~CClockAreaDialog() override;

    void ApplyTexts() override;
    vx::ClockAreaPanel& Logic() { return *m_logic; }
    // The page of a style: 0 analog (template 326), 1 digital (327), 2 Flash (328).
    QWidget* Page(int index) const { return m_pages[index]; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildAnalogPage();
    void BuildDigitalPage();
    void BuildFlashPage();
    void Sync();

    std::unique_ptr<vx::ClockAreaPanel> m_logic;
    QWidget* m_pages[3] = {};
};
