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

}  // namespace tv
