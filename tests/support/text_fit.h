#pragma once
// Finds texts a window cannot show whole: a walk over a window's widget tree
// that measures each visible text in its control's own font against the room
// the style leaves it (labels, buttons, check and option boxes, every entry
// of a closed drop-down list, group-box titles, list headings, read-only
// text boxes),
// and texts of two labels that overlap. A display list's texts are checked
// against their boxes and their neighbours.
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

namespace tv {
class DisplayList;
}

namespace tvtest {

// One line per text of 'root' (and the widgets inside it) that is wider
// than the room its control leaves, or that its container cuts:
// "where: "text" needs N px, has M px". Hidden widgets are skipped (the
// pages of a tab or stack count as shown: the operator can turn to them).
QStringList cutTexts(QWidget* root);

// One line per pair of visible labels of 'root' whose painted texts overlap.
QStringList overlappingLabels(QWidget* root);

// Both of the above.
QStringList textFaults(QWidget* root);

// One line per text of 'list' that leaves the list's surface or overlaps
// another text of the list, and, where the list is painted with its labels
// clipped to their boxes ('labelsClip': the preview's table cells), that
// does not fit its box. 'name' opens each line.
QStringList displayListTextFaults(const tv::DisplayList& list, const QString& name, bool labelsClip);

}  // namespace tvtest
