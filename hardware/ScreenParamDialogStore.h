// Closing the screen-parameter dialog: the check of the card sizes against the module size, and
// storing what the operator chose in the store prompt: everything (the parameters pushed and
// stored by the main window, then the parameter file into every card), only the cascade
// numbering, or nothing.
#pragma once

#include "hardware/ScreenParamDialogLinks.h"
#include "platform/wire/ScreenParams.h"

#include <QString>

#include <functional>

// The store prompt's answer.
enum StoreChoice : int {
    kStoreChoiceStay = 0,    // stay in the dialog (also the prompt's close box)
    kStoreChoiceAll = 1,     // store everything
    kStoreChoiceCascade = 2, // store only the cascade numbering
    kStoreChoiceNone = 3,    // close without storing
};

enum class CardSizeCheck {
    Ok,
    HeightMismatch, // a card's height is not a multiple of the module height (byte 239)
    WidthMismatch,  // a card's width is not a multiple of the module width (byte 238)
};

// Checks the cards in array order (cards numbered 0 too); the first card that fails decides,
// its height before its width. A module width byte of 0 stands for 256; a module height of 0
// is not checked.
CardSizeCheck CheckCardSizes(const CardLayout& layout, const ScreenParams& params);

// The temporary parameter file of read-back and store, in the program folder.
QString TempParamFilePath();

class ScreenParaStore {
public:
    // The dialog's caption and status bar.
    struct View {
        std::function<QString()> caption;
        std::function<void(const QString&)> setCaption;
        std::function<void(bool ok, const QString& text)> setStatus; // part 1 with its icon
        std::function<void()> pumpMessages;
    };

    ScreenParaStore(const ScreenParaLinks& links, View view);

    // The size check with its message; true when every card passes.
    bool CheckSizes() const;
    // The chosen store; true when the dialog is to close.
    bool Store(int choice);
    bool StoreCascade();
    bool StoreAll();

private:
    bool Fail(const QString& caption, const QString& text, const QString& boxCaption);

    ScreenParaLinks m_links;
    View m_view;
};
