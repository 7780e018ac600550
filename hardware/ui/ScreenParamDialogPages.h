// The pages the screen-parameter dialog hosts beside its own adapter page: each is plugged in by
// giving the dialog a factory for it (the program does so in its main-window parts). A page
// without a factory has no tab.
#pragma once

#include <functional>
#include <memory>

class QWidget;

// A hosted page: a child widget of the dialog's tab control.
class IScreenParaPage {
public:
    virtual ~IScreenParaPage() = default;
    virtual QWidget* Widget() = 0;
    // Refills every control from the live set-up (WM_RELOAD_PAGES).
    virtual void ReloadPage() = 0;
    // The page has just been brought to the front.
    virtual void PageShown() {}
    // Whether the page may be left (and the dialog closed while it shows); a page that says no
    // shows its own message.
    virtual bool CanLeave() { return true; }
};

using ScreenParaPageFactory = std::function<std::unique_ptr<IScreenParaPage>(QWidget* parent)>;

struct ScreenParaPages {
    ScreenParaPageFactory cascade;    // the card cascade; the output window's refresh stops while it shows
    ScreenParaPageFactory controller; // the parameter block
};
