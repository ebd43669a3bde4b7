// Save by date range: range probe, dialog and row search.
#include "storage/save_range.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/msgbox.h"
#include "common/placement.h"

namespace tv {

// Leaves the minute out, so comparisons of ranges work on whole hours. A date that does not exist,
// such as 31 February, gives a default DateTime instead of an error; check the parts first where
// that matters.
DateTime AriaRange::hourOf(int k) const {
  auto d = DateTime::fromParts(year[size_t(k)], month[size_t(k)], day[size_t(k)], hour[size_t(k)]);
  return d ? *d : DateTime();
}

std::optional<AriaRange> AriaRangeGet(int32_t count, const RowHour& hourOf,
                                      const std::function<int16_t(int32_t)>& minuteOf) {
  // The rows of the earliest and the latest hour (of two alike, the first).
  int32_t rows[2] = {0, 0};
  // Rows count from 1, so a 0 in rows marks an end not found yet, and hours[k] means something
  // only once rows[k] is set.
  DateTime hours[2];
  for (int32_t r = 1; r <= count; ++r) {
    const std::optional<DateTime> t = hourOf(r);
    if (!t) continue;
    // The strict comparisons keep the first of equal hours: for the hours 5, 3, 3, 9, 9 the rows
    // found are 2 and 4. The first row with a record sets both ends, so a list with a single
    // record yields a range of one hour.
    if (rows[0] == 0 || *t < hours[0]) rows[0] = r, hours[0] = *t;
    if (rows[1] == 0 || *t > hours[1]) rows[1] = r, hours[1] = *t;
  }
  // Both ends are set by the same first record, so testing one of them is enough.
  if (rows[0] == 0) return std::nullopt;
  AriaRange range;
  for (int k = 0; k < 2; ++k) {
    const DateTime& t = hours[k];
    range.year[size_t(k)] = static_cast<int16_t>(t.year());
    range.month[size_t(k)] = static_cast<int16_t>(t.month());
    range.day[size_t(k)] = static_cast<int16_t>(t.day());
    range.hour[size_t(k)] = static_cast<int16_t>(t.hour());
    // The minute belongs to the row kept above, not to the smallest minute of that hour: of rows
    // at 10:40 and then 10:10, the start shows 40.
    range.minute[size_t(k)] = minuteOf ? minuteOf(rows[k]) : int16_t(0);
  }
  return range;
}

// Scans the whole list without stopping at the first later hour, since the rows need not be in
// time order. Row hours carry minute 0, so with an end of 5:00 a row recorded at 5:50 is still
// included.
std::vector<int32_t> AriaRowFind(int32_t count, const RowHour& hourOf, const AriaRange& chosen) {
  const DateTime start = chosen.hourOf(0), end = chosen.hourOf(1);
  std::vector<int32_t> rows;
  for (int32_t r = 1; r <= count; ++r) {
    const std::optional<DateTime> t = hourOf(r);
    if (t && *t >= start && *t <= end) rows.push_back(r);
  }
  return rows;
}

std::vector<int32_t> rowSpan(int32_t first, int32_t last) {
  std::vector<int32_t> rows;
  // Without the test a reversed span such as 5..2 would turn -2 into a huge size_t and reserve
  // would throw. The subtraction is done in 64 bits so that a negative first cannot overflow it.
  if (last >= first) rows.reserve(size_t(int64_t(last) - first + 1));
  for (int32_t r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}

// Real dates are checked before the comparisons because hourOf would replace an impossible date
// with a default value that still compares. Minutes play no part, so choosing the existing start
// and end hours passes.
bool ariaChoiceValid(const AriaRange& existing, const AriaRange& chosen) {
  for (int k = 0; k < 2; ++k)
    if (!DateTime::fromParts(chosen.year[size_t(k)], chosen.month[size_t(k)], chosen.day[size_t(k)],
                             chosen.hour[size_t(k)]))
      return false;
  return chosen.hourOf(0) >= existing.hourOf(0) && chosen.hourOf(1) <= existing.hourOf(1) &&
         chosen.hourOf(0) <= chosen.hourOf(1);
}

QString ariaText(const AriaRange& r, int k) {
  const auto day = DateTime::fromParts(r.year[size_t(k)], r.month[size_t(k)], r.day[size_t(k)]);
  if (!day) return QString();
  // The date and the time each in the standard text, so 0時 reads "0:00:00".
  return day->standardText() + u' ' + DateTime::fromTime(r.hour[size_t(k)], r.minute[size_t(k)], 0).standardText();
}

// chosen_ starts as the whole existing range, so range() returns that until cmdOK_Click accepts
// another choice.
AriaSaveDialog::AriaSaveDialog(const AriaRange& existing, QWidget* parent)
    : QDialog(parent), existing_(existing), chosen_(existing) {
  setWindowTitle(QStringLiteral("範囲を指定して保存"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("既存するﾃﾞｰﾀ範囲"), this));
  for (int k = 0; k < 2; ++k) {
    lblAria_[size_t(k)] = new QLabel(ariaText(existing, k), this);
    lblAria_[size_t(k)]->setObjectName(QStringLiteral("lblAria%1").arg(k));
    if (k == 1) top->addWidget(new QLabel(QStringLiteral("～"), this));
    top->addWidget(lblAria_[size_t(k)]);
  }
  v->addLayout(top);
  v->addWidget(new QLabel(QStringLiteral("保存するﾃﾞｰﾀの範囲を入力してください。"), this));
  auto* row = new QHBoxLayout;
  for (int k = 0; k < 2; ++k) {
    if (k == 1) row->addWidget(new QLabel(QStringLiteral("～"), this));
    // Fills a list with from..to, so the entry at index i stands for from + i; cmdOK_Click relies
    // on this when it turns indices back into numbers.
    auto combo = [&](const char* name, int from, int to, const QString& unit) {
      auto* c = new QComboBox(this);
      c->setObjectName(QString::fromLatin1(name) + QString::number(k));
      for (int i = from; i <= to; ++i) c->addItem(QString::number(i) + unit);
      row->addWidget(c);
      return c;
    };
    // Both year lists start at the first existing year. For 2003 to 2005 each has three entries,
    // and the end list is preset to index 2. The max keeps at least one entry if the end year were
    // the smaller.
    year_[size_t(k)] = combo("cmbYear", existing.year[0], std::max(existing.year[0], existing.year[1]),
                             QStringLiteral("年"));
    month_[size_t(k)] = combo("cmbMonth", 1, 12, QStringLiteral("月"));
    // Offers 31 days whatever the month; an impossible pair is refused only when OK is pressed.
    day_[size_t(k)] = combo("cmbDay", 1, 31, QStringLiteral("日"));
    hour_[size_t(k)] = combo("cmbHour", 0, 23, QStringLiteral("時"));
    year_[size_t(k)]->setCurrentIndex(k == 0 ? 0 : existing.year[1] - existing.year[0]);
    month_[size_t(k)]->setCurrentIndex(existing.month[size_t(k)] - 1);
    day_[size_t(k)]->setCurrentIndex(existing.day[size_t(k)] - 1);
    hour_[size_t(k)]->setCurrentIndex(existing.hour[size_t(k)]);
  }
  v->addLayout(row);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK(&O)"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &AriaSaveDialog::cmdOK_Click);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Placed after all widgets are in the layouts, because the minimum size measured next depends on
  // them.
  FormCenter(this, 4335, 3540);
  // Its two rows of lists need more room than that in the program's font:
  // the texts win, and the dialog stays centred where it was placed.
  const QSize fixed = size(), need = fixed.expandedTo(minimumSizeHint());
  if (need != fixed) {
    setFixedSize(need);
    // Half of the growth goes to the left and top: 40 wider and 20 higher moves the dialog by 20
    // and 10, which keeps its centre.
    move(pos() - QPoint((need.width() - fixed.width()) / 2, (need.height() - fixed.height()) / 2));
  }
}

void AriaSaveDialog::cmdOK_Click() {
  // Starting from the existing range carries its minutes along, since the dialog has no list for
  // them.
  AriaRange c = existing_;
  for (int k = 0; k < 2; ++k) {
    // The year comes from the text, "2004年" giving 2004, because its index is only an offset from
    // the first year.
    c.year[size_t(k)] = static_cast<int16_t>(year_[size_t(k)]->currentText().left(4).toInt());
    c.month[size_t(k)] = static_cast<int16_t>(month_[size_t(k)]->currentIndex() + 1);
    c.day[size_t(k)] = static_cast<int16_t>(day_[size_t(k)]->currentIndex() + 1);
    c.hour[size_t(k)] = static_cast<int16_t>(hour_[size_t(k)]->currentIndex());
  }
  // A refused choice leaves chosen_ untouched and the dialog open, with the focus back on the
  // start year.
  if (!ariaChoiceValid(existing_, c)) {
    MsgDisp(QStringLiteral("指定した日付けが範囲外です。"), MsgIconStop, windowTitle());
    year_[0]->setFocus();
    return;
  }
  // Set before accept(), so that whoever reacts to the acceptance already reads the new range.
  chosen_ = c;
  accept();
}

}  // namespace tv
