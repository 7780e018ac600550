/*
 * Builds each editor panel as its own dialog view under the given parent and hands it to the main
 * window behind IEditorPanel. PanelAdapter only forwards the handle, the widget and the text
 * update to that view. The Qt parent deletes the view, and the adapter keeps just a pointer to it.
 * Only the file-area panel also receives the program folder.
 */
#include "app/ui/EditorPanels.h"

#include "program/ui/CAreaSetDialog.h"
#include "program/ui/CClockAreaDialog.h"
#include "program/ui/CEffectDialog.h"
#include "program/ui/CFileAreaDialog.h"
#include "program/ui/CMirrorAreaDialog.h"
#include "program/ui/CProgramPageDlg.h"
#include "program/ui/CTimeDialog.h"

namespace {

class PanelAdapter : public IEditorPanel {
public:
    explicit PanelAdapter(CPanelView* view) : m_view(view) {}
    HWND Handle() const override { return m_view->Handle(); }
    QWidget* Widget() override { return m_view; }
    void ApplyTexts() override { m_view->ApplyTexts(); }

private:
    CPanelView* m_view; // owned by its parent widget
};

} // namespace

std::unique_ptr<IEditorPanel> CreateEditorPanel(PanelKind kind, QWidget* parent, vx::PanelServices& services,
                                                const vx::ProgramFolder& folder)
{
    CPanelView* view = nullptr;
    switch (kind) {
    case PanelKind::FileArea:
        view = new CFileAreaDialog(services, folder, parent);
        break;
    case PanelKind::Area:
        view = new CAreaSetDialog(services, parent);
        break;
    case PanelKind::Program:
        view = new CProgramPageDlg(services, parent);
        break;
    case PanelKind::Effect:
        view = new CEffectDialog(services, parent);
        break;
    case PanelKind::Clock:
        view = new CClockAreaDialog(services, parent);
        break;
    case PanelKind::Mirror:
        view = new CMirrorAreaDialog(services, parent);
        break;
    case PanelKind::Time:
        view = new CTimeDialog(services, parent);
        break;
    }
    // A kind that no case of the switch handles leaves the view null, and the caller then gets a
    // null panel rather than an adapter.
    return view ? std::make_unique<PanelAdapter>(view) : nullptr;
}
