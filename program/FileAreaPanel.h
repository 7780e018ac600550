// The item-list panel's logic: the items of the selected list area (single-line text, rich
// text, files, tables), adding, editing, deleting and moving them, copying attributes to the
// other items, the text attributes of the selected item, and rendering the selected item's page
// cache again on request. It works on the area of g_curNode and keeps no copy of the model;
// a Qt view shows its rows and controls.
#pragma once

#include "hardware/OutputWindowMessages.h"
#include "platform/win/WinTypes.h"
#include "program/PanelServices.h"
#include "program/ProgramFolder.h"
#include "program/Records.h"

#include <QString>

#include <functional>
#include <vector>

namespace vx {

// The values and visibility of the attribute controls.
struct FileAreaControls {
    int attributeMode = 0; // 0 hidden, 1 the text attributes shown
    bool rotationShown = false;
    int colourPickersShown = 0; // of 1008-1013, from the first on
    bool styleColourShown = false;
    QString fontName;
    QString fontSize;
    int bold = 0, underLine = 0, italic = 0;
    Colour fontColor = 0;
    int rotation = 0;
    int colorStyle = 0;
    Colour colours[6] = {};
    int wordStyle = 0;
    Colour styleColor = 0;
};

class FileAreaPanel {
public:
    FileAreaPanel(PanelServices& services, ProgramFolder folder);

    // The panel's own window: render requests sent to itself go through it.
    void SetWindow(HWND self) { m_self = self; }
    // Called after every change the view must show.
    void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

    // The panel's messages: WM_REFRESH_PANEL, the render requests and WM_ITEM_EDITED.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void OnRefreshPanel();
    // The list's selection changed to `row` (-1 none).
    void SelectRow(int row);

    void AddItem();
    void EditItem();
    void DeleteItem();
    void ClearItems();
    void MoveItemUp();
    void MoveItemDown();
    void ApplyToAll();

    // Attribute edits of the selected item.
    void SetFontName(const QString& face);
    void SetFontSizeText(const QString& text);
    void SetBold(bool on);
    void SetUnderLine(bool on);
    void SetItalic(bool on);
    void SetFontColor(Colour colour);
    void SetColorStyle(int index);
    void SetStyleColour(int which, Colour colour); // which 0-5: Color1-Color6
    void SetWordStyle(int index);
    void SetStyleColor(Colour colour);
    void SetRotation(int index);

    // The render procedures.
    void OnRenderTextItem(WPARAM wParam);
    void OnRenderItem();
    void OnRenderGridItem(WPARAM wParam);
    void RenderRichTextItem(bool force);
    void RenderFileItem(bool force);

    const std::vector<QString>& Rows() const { return m_rows; }
    // The file whose type gives row `row` its icon: the content file of a text or rich-text item,
    // the file of a file item, "Data/temp.xls" of the program folder for a table (the file is
    // only named, never read); empty for no such row.
    QString RowIconFile(int row) const;
    int SelectedRow() const { return m_selected; }
    int CurrentItem() const { return m_curItem; }
    const FileAreaControls& Controls() const { return m_controls; }

    // The largest font size the size box takes.
    static constexpr int kMaxFontSize = 1000;

private:
    AreaRecord* Area() const;
    HWND OutputWnd() const;
    void SendOutput(OutputMode mode, LPARAM item) const;
    void Changed();
    void Modified();
    void LoadAttributes(const SingleLineTextItem* line, const FileItem* file);
    void DeleteItemFiles(const AreaRecord& area, int index) const;
    int ItemCount() const;
    QString Text(int key) const;
    // Runs `f` on the selected text-attribute item (single-line item or a text file item).
    template <class F>
    void EditAttributes(F f, bool rerender);
    void ReRender();
    void RestartPreview();
    void SelectAndShow(int row);

    PanelServices& m_services;
    ProgramFolder m_folder;
    HWND m_self = nullptr;
    std::function<void()> m_changed;
    std::vector<QString> m_rows;
    int m_selected = -1;
    int m_curItem = -1;
    FileAreaControls m_controls;
};

} // namespace vx
