#pragma once
// Save by date range: the range of a list (its earliest and latest data
// rows, by date and hour), the dialog "範囲を指定して保存" that chooses a part
// of it, and the search for the rows of the chosen hours. Rain and wind
// lists are searched alike: every row whose date and hour lie from the
// chosen start hour to the chosen end hour, both included, whatever its
// minute and wherever it stands in the list (a file edited by hand, read
// into a list in the file's order, need not be in time order).
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/datetime.h"

class QComboBox;
class QLabel;

namespace tv {

// AriaYear .. AriaMinute: index 0 the start, 1 the end.
struct AriaRange {
  std::array<int16_t, 2> year{}, month{}, day{}, hour{}, minute{};
  DateTime hourOf(int k) const;   // date and hour of index k
};

// The hour (date and hour, minute 0) of a data row 1..count; nothing for a
// row that holds no record (an empty row of a short list).
using RowHour = std::function<std::optional<DateTime>(int32_t row)>;

// The range of a list from its earliest and latest data row (rows that
// hold no record are passed over); the minutes are those of
// the rows (wind) or 0 (rain). Empty when the list has no such row.
std::optional<AriaRange> AriaRangeGet(int32_t count, const RowHour& hourOf,
                                      const std::function<int16_t(int32_t)>& minuteOf = {});

// The rows of the chosen hours, in the list's order; empty when none.
std::vector<int32_t> AriaRowFind(int32_t count, const RowHour& hourOf, const AriaRange& chosen);

// Rows first..last in order (none when last < first).
std::vector<int32_t> rowSpan(int32_t first, int32_t last);

// The check of the dialog's OK: the chosen start and end are real dates,
// not outside the existing range, and the start is not after the end.
bool ariaChoiceValid(const AriaRange& existing, const AriaRange& chosen);

// The dialog's text of index k of a range: date and time joined by a blank,
// each in the standard text ("2004/05/01 0:00:00").
QString ariaText(const AriaRange& r, int k);

class AriaSaveDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AriaSaveDialog(const AriaRange& existing, QWidget* parent = nullptr);
  // The chosen range once accepted.
  const AriaRange& range() const { return chosen_; }
  QComboBox* year(int k) const { return year_[size_t(k)]; }
  QComboBox* month(int k) const { return month_[size_t(k)]; }
  QComboBox* day(int k) const { return day_[size_t(k)]; }
  QComboBox* hourBox(int k) const { return hour_[size_t(k)]; }
  QLabel* lblAria(int k) const { return lblAria_[size_t(k)]; }
  void cmdOK_Click();

 private:
  AriaRange existing_, chosen_;
  std::array<QComboBox*, 2> year_{}, month_{}, day_{}, hour_{};
  std::array<QLabel*, 2> lblAria_{};
};

}  // namespace tv
