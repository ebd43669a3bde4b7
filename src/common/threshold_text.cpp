/*
 * Decides what a threshold box shows once left: blank, unreadable and format-free input returns
 * before the cut to the maximum applies.
 */
#include "common/threshold_text.h"

#include "platform/vbtext.h"

namespace tv {

std::optional<QString> thresholdText(const QString& typed, const ThresholdStyle& style) {
  if (typed.trimmed().isEmpty()) return style.emptyText;
  auto v = toSingle(typed);
  if (!v) return std::nullopt;
  if (style.format.isEmpty()) return typed;
  if (style.max && *v > *style.max) *v = *style.max;
  return Format(*v, style.format);
}

}  // namespace tv
