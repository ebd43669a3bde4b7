#pragma once
// Window sizes and placement. Windows are given their outer size in twips;
// the client area is what remains inside the title bar and borders.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tv {

// Title bar and borders of a window, in twips.
constexpr int kFrameWidthTwips = 90;
constexpr int kFrameHeightTwips = 480;

QSize clientSizeFromOuter(int widthTwips, int heightTwips);

// Outer geometry (twips) that FormCenter gives a window of the given size
// on a screen of the given size (twips), with the recorded system version.
QRect formCenterRect(int screenWidth, int screenHeight, int width, int height, double osVer);

// A stored outer rectangle (twips) brought onto the visible screen area
// (twips): no larger than the area, and wholly inside it. A stored value no
// screen could show (a window left far off the screen, a typing slip in the
// settings file) must not hide the window.
QRect fitOnScreen(const QRect& outer, const QRect& screen);
// Where a child window given its place by the program (centred on the
// screen, over another window) lies in the frame's child area in view
// ('view'): brought into it as fitOnScreen brings the main window onto the
// screen, wholly where it fits, else with its top-left corner at the view's.
// Any one unit for both.
QPoint placeInView(const QRect& outer, const QRect& view);
// The area windows may take on the screen that shows the point (twips),
// else on the primary screen; in twips.
QRect screenAreaTwips(const QPoint& atTwips);

// Gives the window its fixed size and centres it on the screen.
void FormCenter(QWidget* window, int widthTwips, int heightTwips);
// The same with the system version given (before it is recorded).
void FormCenter(QWidget* window, int widthTwips, int heightTwips, double osVer);

}  // namespace tv
