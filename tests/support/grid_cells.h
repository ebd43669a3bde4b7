#pragma once
// The texts of a list grid, for comparing what two loads made of a file.
#include <QStringList>

#include "common/list_grid.h"

namespace tvtest {

// Every cell's text, row by row.
inline QStringList gridCells(const tv::ListGrid& g) {
  QStringList out;
  for (int r = 0; r < g.rows(); ++r)
    for (int c = 0; c < g.cols(); ++c) out << g.text(r, c);
  return out;
}

}  // namespace tvtest
