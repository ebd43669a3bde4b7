#include "platform/seqfile.h"

#include <QVarLengthArray>

namespace tv {

namespace {

char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return static_cast<unsigned char>(c); }
bool isBlank(QChar c) { return c.isSpace(); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The one reading of a line's items, on texts and on bytes: an item ends at
// a comma or at the line end; blanks and tabs before it are passed over; a
// quoted item is the text up to the closing quote (commas included) and
// anything after that quote up to the next comma is dropped; "#...#" before
// the next comma is a date; any other item loses the blanks around it. A
// comma at the end of the line is followed by one empty item; a blank line
// has none.
template <class View>
qsizetype spansOf(View line, SeqSpan* out, qsizetype max) {
  const qsizetype n = line.size();
  auto at = [&](qsizetype k) { return unit(line[k]); };
  auto find = [&](char16_t c, qsizetype from) {
    for (qsizetype k = from; k < n; ++k)
      if (at(k) == c) return k;
    return qsizetype(-1);
  };
  auto trimmed = [&](qsizetype b, qsizetype e) {
    while (b < e && isBlank(line[b])) ++b;
    while (e > b && isBlank(line[e - 1])) --e;
    return SeqSpan{SeqItem::Plain, b, e};
  };
  if (trimmed(0, n).begin == n) return 0;
  qsizetype count = 0;
  auto put = [&](const SeqSpan& s) {
    if (count < max) out[count] = s;
    ++count;
  };
  qsizetype i = 0;
  for (;;) {
    while (i < n && (at(i) == u' ' || at(i) == u'\t')) ++i;
    SeqSpan it;
    if (i < n && at(i) == u'"') {
      qsizetype k = find(u'"', i + 1);
      if (k < 0) k = n;
      it = SeqSpan{SeqItem::Quoted, i + 1, k};
      const qsizetype c = find(u',', k < n ? k + 1 : n);
      i = c < 0 ? n : c;
    } else if (i < n && at(i) == u'#') {
      const qsizetype k = find(u'#', i + 1);
      const qsizetype c = find(u',', i);
      if (k > 0 && (c < 0 || k < c)) {
        it = SeqSpan{SeqItem::Date, i + 1, k};
        const qsizetype after = find(u',', k + 1);
        i = after < 0 ? n : after;
      } else {
        const qsizetype e = c < 0 ? n : c;
        it = trimmed(i, e);
        i = e;
      }
    } else {
      const qsizetype c = find(u',', i);
      const qsizetype e = c < 0 ? n : c;
      it = trimmed(i, e);
      i = e;
    }
    put(it);
    if (i >= n) break;
    ++i;  // the comma
    if (i >= n) {  // a trailing comma ends with an empty item
      put(SeqSpan{});
      break;
    }
  }
  return count;
}

}  // namespace

qsizetype seqItemSpans(QByteArrayView line, SeqSpan* out, qsizetype max) { return spansOf(line, out, max); }

QVector<SeqItem> parseSeqItems(const QString& line) {
  QVarLengthArray<SeqSpan, 16> spans(16);
  qsizetype n = spansOf(QStringView(line), spans.data(), spans.size());
  if (n > spans.size()) {
    spans.resize(n);
    spansOf(QStringView(line), spans.data(), n);
  }
  QVector<SeqItem> items;
  items.reserve(n);
  for (qsizetype k = 0; k < n; ++k) {
    const SeqSpan& s = spans[k];
    SeqItem it;
    it.kind = s.kind;
    it.text = line.mid(s.begin, s.end - s.begin);
    if (s.kind == SeqItem::Date)
      if (auto d = DateTime::parse(it.text)) {
        it.date = *d;
        it.dateValid = true;
      }
    items.push_back(it);
  }
  return items;
}

QString seqQuoted(const QString& text) { return u'"' + text + u'"'; }

QString seqDate(const DateTime& date) {
  if (date.secOfDay() == 0) return u'#' + date.format(QStringLiteral("yyyy-MM-dd")) + u'#';
  return u'#' + date.format(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'#';
}

}  // namespace tv
