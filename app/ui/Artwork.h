// The program's own pictures, drawn at run time: toolbar icons, tree images, status icons,
// the window icon, the welcome picture, the about box's picture and the splash.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

enum class Art {
    // main toolbar
    OutputWindow,
    WindowHeight,
    Play,
    Pause,
    Stop,
    Send,
    DeviceLink,
    // edit toolbar
    AddProgram,
    AddArea,
    Copy,
    Paste,
    Delete,
    MoveUp,
    MoveDown,
    // tree: screen, program, then the seven area types
    TreeScreen,
    TreeProgram,
    TreeText,
    TreeMultiText,
    TreeFile,
    TreeClock,
    TreeMirror,
    TreeTable,
    TreeTimer,
    // status bar
    LinkOn,
    LinkOff,
    CaptureOff,
    CaptureOn,
};

// The picture of `art` at size x size pixels, transparent around it.
QPixmap DrawArt(Art art, int size);

// The tree image of index 0 (screen), 1 (program) or area type + 1.
QPixmap TreeImage(int index, int size = 24);

// The window and tray icon.
QIcon AppIcon();

// The welcome picture shown while the screen node is selected; the line is Chinese or English.
QPixmap WelcomePicture(bool chinese, QSize size);

// The about box's picture: 328 by 200 pixels, opaque.
QImage AboutPicture();

// The splash picture: 620 by 420 pixels with an alpha channel, transparent around a rounded
// panel.
QImage SplashPicture();
