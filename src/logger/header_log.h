#pragma once
// The header collection: the logger's headers of one kind ("H" and the
// kind digit) collected on the rain port into a grid of date, time,
// averaging time and logger addresses, saved as a header file and read
// back from one. Plain logic; the window (logger_windows.h) shows the grid.
//
// Header file: code page 932, CR LF; the line "ﾍｯﾀﾞ, k " (the kind as a
// printed number), then one line per grid row, filled or not: the cells
// after the row number joined by ",".
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "logger/maintenance_exchange.h"

namespace tv {

// Grid layout of a header kind (0 all headers, 1 wind, 2 rain, 3 one-hour
// rain; any other value is laid out as 2 and 3). Sizes in twips.
struct HeaderLayout {
  int windowWidth;
  int gridWidth;
  int grownGridWidth;   // once rows were added past the 27 empty ones
  int cols;
  QList<int> widths;
  QString format;
};
const HeaderLayout& headerLayout(int kind);
QString headerKindName(int kind);   // the dialog's option caption

// "&h0A3F (2623)" for the four hexadecimal characters at the 1-based
// position; "" when they are not four hexadecimal digits. The decimal
// value is unsigned (8000h and above read 32768 and above).
QString HeaderAddressText(const QByteArray& text, int pos);

// The cells of columns 1 to the last for one received record of a kind;
// nullopt for a text that is no header (characters 1-2 not a number, or 0).
std::optional<QStringList> HeaderDecode(const QByteArray& text, int kind);

class HeaderCollection {
 public:
  static constexpr int kInitialRows = 27;     // empty rows under the heading
  static constexpr int kProgressMax = 1023;
  static QString title() { return QStringLiteral("ﾍｯﾀﾞ収集"); }

  HeaderCollection() { msfListInit(); }

  // The kind of the grid (2 after load); the dialog's option sets it.
  int16_t lstType = 2;
  // The grid without its heading: row r (1-based) is cells[r - 1]; column 0
  // holds the row number of a filled row.
  const QList<QStringList>& cells() const { return cells_; }
  int rowCount() const { return static_cast<int>(cells_.size()) + 1; }   // with the heading
  int currentRow() const { return current_; }
  bool grown() const { return grown_; }
  bool Flag() const { return exchange_.active(); }
  bool saveEnabled() const { return saveEnabled_; }
  QString caption() const { return caption_; }

  // Empties the grid and lays it out for lstType.
  void msfListInit();
  // The collection start after the kind was chosen (the window runs the
  // dialog first): grid set up, then the command "H" and the kind.
  void startCollection();
  void mnuFileLogStop_Click();
  void tick();
  bool HeaderWrite(const QString& file);
  bool HeaderRead(const QString& file);

  // The window follows these.
  std::function<void()> onReset;             // grid laid out again (lstType)
  std::function<void(int row)> onRow;        // a row was filled (added when past the end)
  std::function<void()> onState;             // caption, running, save-as changed
  std::function<void(qint64 maximum)> onProgressBegin;
  std::function<void(qint64 value)> onProgress;
  std::function<void()> onProgressEnd;

 private:
  int advance();
  void ended(link::LinkEnd why);
  MaintenanceExchange exchange_;
  QList<QStringList> cells_;
  int current_ = 0;
  bool grown_ = false;
  bool saveEnabled_ = false;
  bool wired_ = false;
  qint64 progress_ = 0;
  QString caption_ = title();
};

}  // namespace tv
