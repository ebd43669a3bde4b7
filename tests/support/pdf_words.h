#pragma once
// Words of a printed PDF page with their boxes in twips (points × 20),
// read back with pdftotext -bbox-layout; the ink of its pages, rendered
// with pdftoppm; and a PDF printer that stands for an office printer whose
// driver keeps to a printable area of the sheet.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <vector>

namespace tvtest {

struct PdfWord {
  double xMin, yMin, xMax, yMax;
  QString text;
};

inline std::vector<PdfWord> readPdfWords(const QString& pdf) {
  const QString html = pdf + QStringLiteral(".html");
  QProcess proc;
  proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, html});
  EXPECT_TRUE(proc.waitForFinished(30000));
  QFile f(html);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString doc = QString::fromUtf8(f.readAll());
  static const QRegularExpression re(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  std::vector<PdfWord> out;
  for (auto it = re.globalMatch(doc); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20, m.captured(3).toDouble() * 20,
                   m.captured(4).toDouble() * 20, m.captured(5)});
  }
  return out;
}

// The word nearest to x, or null.
inline const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, double nearX = 0) {
  const PdfWord* best = nullptr;
  for (const PdfWord& w : words)
    if (w.text == text && (!best || std::abs(w.xMin - nearX) < std::abs(best->xMin - nearX))) best = &w;
  return best;
}

inline bool hasWordContaining(const std::vector<PdfWord>& words, const QString& part) {
  for (const PdfWord& w : words)
    if (w.text.contains(part)) return true;
  return false;
}

// The printable area of an office printer's A4 sheet as its driver gives
// it (ImageableArea "18 36 577 806": points from the sheet's lower left
// corner), in twips from the top left corner.
inline QRectF officePrintableArea() {
  const QRectF sheet = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}).fullRect(QPageLayout::Point);
  return QRectF(QPointF(18 * 20, (sheet.height() - 806) * 20), QPointF(577 * 20, (sheet.height() - 36) * 20));
}

// A PDF printer into 'pdf' with that printable area: the least margins of
// its page layout, as a printer's driver sets them.
inline void setUpOfficePrinter(QPrinter& printer, const QString& pdf) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  const QRectF sheet = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}).fullRect(QPageLayout::Point);
  const QRectF area = officePrintableArea();
  const QMarginsF least(area.left() / 20, area.top() / 20, sheet.width() - area.right() / 20,
                        sheet.height() - area.bottom() / 20);
  EXPECT_TRUE(printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, least, QPageLayout::Point, least)));
}

// Where a PDF's pages have ink (anything not white) outside 'area' (twips
// from the sheet's top left corner), rendered at 72 dpi (a pixel a point);
// a pixel within a point of the area counts as inside (anti-aliased edges).
// Empty when there is none.
inline QStringList inkOutside(const QString& pdf, const QRectF& area) {
  const QString prefix = pdf + QStringLiteral(".ink");
  const QFileInfo base(prefix);
  // Pages of an earlier job into the same file go first.
  QDir folder(base.absolutePath());
  const QStringList pattern{base.fileName() + QStringLiteral("-*.pgm")};
  for (const QString& old : folder.entryList(pattern, QDir::Files)) folder.remove(old);
  QProcess proc;
  proc.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), pdf, prefix});
  EXPECT_TRUE(proc.waitForFinished(120000));
  const QStringList pages = folder.entryList(pattern, QDir::Files, QDir::Name);
  QStringList found;
  if (pages.isEmpty()) found << QStringLiteral("no page rendered");
  // Pixels [x0, x1) × [y0, y1) lie within a point of the area.
  const int x0 = int(std::floor(area.left() / 20)) - 1, x1 = int(std::ceil(area.right() / 20)) + 1;
  const int y0 = int(std::floor(area.top() / 20)) - 1, y1 = int(std::ceil(area.bottom() / 20)) + 1;
  for (const QString& name : pages) {
    const QImage img = QImage(folder.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    int outside = 0;
    QPoint first;
    for (int y = 0; y < img.height(); ++y) {
      const uchar* line = img.constScanLine(y);
      const bool inRows = y >= y0 && y < y1;
      for (int x = 0; x < img.width(); ++x) {
        if (inRows && x == std::max(x0, 0)) x = std::max(x, x1);
        if (x >= img.width()) break;
        if (line[x] < 250 && outside++ == 0) first = QPoint(x, y);
      }
    }
    if (outside > 0)
      found << QStringLiteral("%1: %2 pixels, first at %3,%4 pt").arg(name).arg(outside).arg(first.x()).arg(first.y());
  }
  return found;
}

// What is wrong with a printed job on a printer whose printable area is
// 'area' (twips): words outside it, records not on paper (each text of
// 'records' must be a word of the PDF as often as it is in the list), ink
// outside it. Empty when the job is whole and inside.
inline QStringList printedFaults(const QString& pdf, const QRectF& area, const QStringList& records) {
  QStringList faults;
  QHash<QString, int> printed;
  for (const PdfWord& w : readPdfWords(pdf)) {
    ++printed[w.text];
    if (!area.adjusted(-20, -20, 20, 20).contains(QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax))))
      faults << QStringLiteral("\"%1\" at %2,%3 - %4,%5 pt")
                    .arg(w.text)
                    .arg(w.xMin / 20)
                    .arg(w.yMin / 20)
                    .arg(w.xMax / 20)
                    .arg(w.yMax / 20);
  }
  QHash<QString, int> wanted;
  for (const QString& r : records) ++wanted[r];
  for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it)
    if (printed.value(it.key()) != it.value())
      faults << QStringLiteral("\"%1\" printed %2 times of %3").arg(it.key()).arg(printed.value(it.key())).arg(it.value());
  return faults + inkOutside(pdf, area);
}

}  // namespace tvtest
