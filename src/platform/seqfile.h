#pragma once
// Items of sequential text files.
//  Reading: an item ends at a comma or at the line end; blanks around it are
//  dropped; a quoted item loses its quotes (and keeps commas inside them);
//  a #...# item is a date.
//  Writing (record style): commas between fields, texts in double quotes,
//  dates as #yyyy-mm-dd#.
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

QString seqQuoted(const QString& text);      // "text"
QString seqDate(const DateTime& date);       // #2004-05-01#

}  // namespace tv
