#pragma once
// Words of a printed PDF page with their boxes in twips (points × 20),
// read back with pdftotext -bbox-layout.
#include <gtest/gtest.h>

#include <QFile>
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

}  // namespace tvtest
