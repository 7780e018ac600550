/*
 * Registers the wizard's six test pages as step factories. Each factory builds its page hidden as
 * a child of the wizard, with TestLinks that pass page requests to the wizard's send functions. It
 * wraps the page in HostedTestPage, which chooses at compile time which accessor supplies the
 * answer and the colours. The wiring step instead comes from WiringPageFactory with the default
 * prompts.
 */
#include "hardware/ui/WizardTestHosting.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/SmartSetSteps.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/ui/CDaSetDialog.h"
#include "hardware/ui/CHeightSetDialog.h"
#include "hardware/ui/COeSetDialog.h"
#include "hardware/ui/CRgbSetDialog.h"
#include "hardware/ui/CRoverodSetDialog.h"
#include "hardware/ui/CScanModeSetDialog.h"

#include <utility>

namespace {

WizardTestLinks TestLinks(const SmartSetPageLinks& links)
{
    WizardTestLinks test;
    // An unset send function makes the link do nothing, so a page still runs when the wizard lacks
    // the main or output window.
    test.deviceCommand = [send = links.toMain](int code) {
        if (send)
            send(WM_DEVICE_COMMAND, WPARAM(code), 0);
    };
    test.showPattern = [send = links.toOutput](int pattern, int argument) {
        if (send)
            send(WM_SHOW_SETUP_PATTERN, WPARAM(pattern), LPARAM(argument));
    };
    return test;
}

// A test page of type Page, its answer read by what the page offers.
template <typename Page>
class HostedTestPage : public ISmartSetPage {
public:
    explicit HostedTestPage(Page* page) : m_page(page) {}
    QWidget* Widget() override { return m_page; }
    void StartTest() override { m_page->StartTest(); }
    int Answer() const override
    {
        // The first accessor the page type offers is used, Answer, then Count, then Height; a page
        // with none answers 1, which never holds the wizard on the step.
        if constexpr (requires(const Page& p) { p.Answer(); })
            return m_page->Answer();
        else if constexpr (requires(const Page& p) { p.Count(); })
            return int(m_page->Count());
        else if constexpr (requires(const Page& p) { p.Height(); })
            return int(m_page->Height());
        else
            return 1;
    }
    std::array<int, 4> Colours() const override
    {
        if constexpr (requires(const Page& p) { p.Picks(); }) {
            // Picks must point to at least four ints, and only the first four are read.
            const int* picks = m_page->Picks();
            return {picks[0], picks[1], picks[2], picks[3]};
        } else {
            return ISmartSetPage::Colours();
        }
    }

private:
    Page* m_page; // owned by its parent widget
};

template <typename Page>
SmartSetPageFactory FactoryOf()
{
    return [](QWidget* parent, SmartSetPageLinks links) -> std::unique_ptr<ISmartSetPage> {
        auto* page = new Page(TestLinks(links), parent);
        // The page starts hidden and is shown only while its step is current.
        page->hide();
        return std::make_unique<HostedTestPage<Page>>(page);
    };
}

} // namespace

SmartSetPages WizardTestPages()
{
    SmartSetPages pages;
    pages.steps[vx::kStepDataPolarity] = FactoryOf<CDaSetDialog>();
    pages.steps[vx::kStepOePolarity] = FactoryOf<COeSetDialog>();
    pages.steps[vx::kStepColourOrder] = FactoryOf<CRgbSetDialog>();
    pages.steps[vx::kStepScan] = FactoryOf<CScanModeSetDialog>();
    pages.steps[vx::kStepHeight] = FactoryOf<CHeightSetDialog>();
    pages.steps[vx::kStepWiring] = WiringPageFactory(DefaultLibraryPrompts());
    return pages;
}
