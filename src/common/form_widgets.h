#pragma once
// Building blocks of the observation windows, placed in twips as the
// windows' layouts are given.
#include <QFont>
#include <QString>
#include <Qt>

#include "platform/colors.h"

class QComboBox;
class QLabel;
class QWidget;

namespace tv {

// A name given in Latin-1 (an object's or a menu item's), as a string.
inline QString latin(const char* s) { return QString::fromLatin1(s); }

// Places a control at left/top with width/height, all in twips.
void placeTwips(QWidget* w, int left, int top, int width, int height);

// The program's own font (the application font it sets at start): the
// Japanese gothic face at 9 points.
QFont programFont();

// The application font at 'points', bold or not.
QFont formFont(double points, bool bold);

// A label named 'name' at left, top, width, height (twips) in 'parent',
// vertically centred.
QLabel* formLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height,
                  double points = 9, bool bold = false, Qt::Alignment align = Qt::AlignLeft);

// Fills the widget's background with the colour.
void formBackground(QWidget* w, OleColor c);

// A label whose text wraps, in 'parent' (laid out by the caller).
QLabel* wrappedNote(const QString& text, QWidget* parent);
// An empty drop-down list named 'name', in 'parent'.
QComboBox* namedList(const QString& name, QWidget* parent);
// Selects the item showing 'text'; none when the list does not offer it.
void selectText(QComboBox* c, const QString& text);

// Makes a closed drop-down list show each of its entries whole: where the
// box leaves too little room beside its drop arrow, the arrow is drawn
// narrower; where even that is not enough, the box grows to the right as
// far as its widest entry needs. Called once the list holds its entries.
void fitClosedList(QComboBox* c);
// The room a closed list leaves its text, in pixels (the edit field beside
// the arrow, less the pixel the text keeps from each side).
int closedListTextRoom(const QComboBox* c);

// Widens a label whose widest text ('widest', in the label's font) does not
// fit, keeping the edge its text is aligned to (both edges move for a
// centred text).
void fitLabelTo(QLabel* l, const QString& widest);

}  // namespace tv
