#pragma once
// The text an alarm threshold box shows once it is left. The rain and wind
// boxes differ only in how a number is written back.
#include <QString>
#include <optional>

namespace tv {

struct ThresholdStyle {
  QString emptyText;          // an empty box (blanks only): the level off
  std::optional<float> max;   // a larger number is cut to it (with a format)
  QString format;             // how a number is shown ("#0.0"); "" keeps it as typed
};

// The box's text once left; nullopt for text that is not a number (the box
// keeps its value).
std::optional<QString> thresholdText(const QString& typed, const ThresholdStyle& style);

}  // namespace tv
