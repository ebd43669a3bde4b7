#pragma once
// Items of sequential text files.
//  Reading: an item ends at a comma or at the line end; blanks around it are
//  dropped; a quoted item loses its quotes (and keeps commas inside them);
//  a #...# item is a date.
//  Writing (record style): commas between fields, texts in double quotes,
//  dates as #yyyy-mm-dd#.
#include <QByteArrayView>
#include <QString>
#include <QVector>

#include "platform/datetime.h"

namespace tv {

struct SeqItem {
  enum Kind { Plain, Quoted, Date };
  Kind kind = Plain;
  QString text;        // the item without quotes or hashes
  DateTime date;       // valid when kind == Date and the text reads as a date
  bool dateValid = false;
};

QVector<SeqItem> parseSeqItems(const QString& line);

// Where an item lies in its line: its text is [begin, end) of the line,
// without quotes or hashes (and without the blanks around a plain item).
struct SeqSpan {
  SeqItem::Kind kind = SeqItem::Plain;
  qsizetype begin = 0, end = 0;
};
// The items of a line of code page 932 bytes by the same rules (a comma,
// quote or hash byte is never part of a two-byte character; the blanks
// dropped are the ASCII ones). The first 'max' go to 'out'; returns how
// many items the line holds.
qsizetype seqItemSpans(QByteArrayView line, SeqSpan* out, qsizetype max);

QString seqQuoted(const QString& text);      // "text"
QString seqDate(const DateTime& date);       // #2004-05-01#

}  // namespace tv
