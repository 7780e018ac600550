// The program panel's logic: name, background colour and picture, background music and the
// play-time rule of the program of g_curNode.
#pragma once

#include "program/PanelBase.h"

#include <QString>
#include <QStringList>

namespace vx {

struct ProgramPageControls {
    QString name;
    Colour backColor = 0;
    QString picture;      // entry 2 of the picture list; empty when there is none
    int pictureIndex = 0; // 0 none, 1 choose, 2 the picture
    QStringList musics;
    int musicSelected = -1;
    int stopType = 0;
    bool playTimeEnabled = false;
    QString playTime;
    QString realTime;
};

class ProgramPagePanel : public PanelBase {
public:
    using PanelBase::PanelBase;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnRefreshPanel();

    void SetName(const QString& name);
    void SetBackColor(Colour c);
    void SelectPicture(int index);
    void AddMusic();
    void SelectMusic(int row) { m_controls.musicSelected = row; }
    void DeleteMusic();
    void MoveMusicUp();
    void MoveMusicDown();
    void ClearMusic();
    void SetStopType(int type);
    void SetPlayTimeText(const QString& text);

    const ProgramPageControls& Controls() const { return m_controls; }

    static constexpr int kMaxName = 30;
    static constexpr int kMaxPath = 259;

private:
    void ShowBackground();
    bool RefuseLongPath(const QString& path);

    ProgramPageControls m_controls;
};

} // namespace vx
