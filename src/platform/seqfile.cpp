#include "platform/seqfile.h"

namespace tv {

QVector<SeqItem> parseSeqItems(const QString& line) {
  QVector<SeqItem> items;
  const int n = line.size();
  int i = 0;
  auto skipBlanks = [&] {
    while (i < n && (line[i] == u' ' || line[i] == u'\t')) ++i;
  };
  if (line.trimmed().isEmpty()) return items;
  for (;;) {
    skipBlanks();
    SeqItem it;
    if (i < n && line[i] == u'"') {
      it.kind = SeqItem::Quoted;
      int k = line.indexOf(u'"', i + 1);
      if (k < 0) k = n;
      it.text = line.mid(i + 1, k - i - 1);
      i = k < n ? k + 1 : n;
      // Anything up to the next comma after the closing quote is dropped.
      int c = line.indexOf(u',', i);
      i = c < 0 ? n : c;
    } else if (i < n && line[i] == u'#') {
      int k = line.indexOf(u'#', i + 1);
      int c = line.indexOf(u',', i);
      if (k > 0 && (c < 0 || k < c)) {
        it.kind = SeqItem::Date;
        it.text = line.mid(i + 1, k - i - 1);
        if (auto d = DateTime::parse(it.text)) {
          it.date = *d;
          it.dateValid = true;
        }
        i = k + 1;
        c = line.indexOf(u',', i);
        i = c < 0 ? n : c;
      } else {
        int e = c < 0 ? n : c;
        it.text = line.mid(i, e - i).trimmed();
        i = e;
      }
    } else {
      int c = line.indexOf(u',', i);
      int e = c < 0 ? n : c;
      it.text = line.mid(i, e - i).trimmed();
      i = e;
    }
    items.push_back(it);
    if (i >= n) break;
    ++i;  // the comma
    if (i >= n) {  // a trailing comma ends with an empty item
      items.push_back(SeqItem{});
      break;
    }
  }
  return items;
}

QString seqQuoted(const QString& text) { return u'"' + text + u'"'; }

QString seqDate(const DateTime& date) {
  if (date.secOfDay() == 0) return u'#' + date.format(QStringLiteral("yyyy-MM-dd")) + u'#';
  return u'#' + date.format(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'#';
}

}  // namespace tv
