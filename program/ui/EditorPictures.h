// The pictures of the item list's command buttons and of the rich-text editor's toolbar, drawn
// at run time in the look of the main toolbar's pictures.
#pragma once

#include <QPixmap>

enum class EditorPicture {
    // item list
    AddItem,
    EditItem,
    DeleteItem,
    ClearItems,
    MoveItemUp,
    MoveItemDown,
    ApplyToAll,
    // rich-text editor
    Open,
    Save,
    SaveAs,
    Copy,
    Cut,
    Paste,
    SelectAll,
    Delete,
    Undo,
    Bold,
    Italic,
    Underline,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Preview,
};

// The picture at size x size pixels, transparent around it.
QPixmap DrawEditorPicture(EditorPicture picture, int size);
