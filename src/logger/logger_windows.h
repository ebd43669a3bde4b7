#pragma once
// The maintenance windows: error-log and header collection, and the
// common, rain and wind command consoles. Each screen object lives for the
// whole run and holds the logic (err_log.h, header_log.h, consoles.h) and
// the 100 ms receive timer; its window, created when the screen is shown,
// is a view of it. Closing a window stops an exchange that runs.
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <memory>

#include "common/child_window.h"
#include "common/screens.h"
#include "link/link_exchange.h"
#include "logger/consoles.h"
#include "logger/err_log.h"
#include "logger/header_log.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tv {

class MaintenanceWindow;

// Common part of the five screens: one window, shown and brought forward.
class MaintenanceScreen : public LoggerScreen {
 public:
  MaintenanceScreen(WindowKind kind, QString openedBy);
  ~MaintenanceScreen() override;
  bool isOpen() const override { return !window_.isNull(); }
  void show() override;
  MaintenanceWindow* window() const { return window_.data(); }
  // The receive timer (tests call timer.timeout()).
  link::LinkTimer timer;

 protected:
  friend class MaintenanceWindow;
  virtual void build(MaintenanceWindow& w) = 0;   // controls of a new window
  virtual void refresh() = 0;                     // window from the logic
  virtual void closed() = 0;                      // the window unloads
  virtual void tick() = 0;
  // The window's fixed outer size in twips, kept in its normal state.
  virtual QSize sizeTwips() const = 0;
  void follow(bool waiting);                      // timer on/off with the exchange
  // The item that opens this window: disabled in the window's own bar
  // while the window is the active one.
  void ownItemEnabled(bool on);
  WindowKind kind_;
  QString openedBy_;
  QPointer<MaintenanceWindow> window_;
};

class MaintenanceWindow : public ChildWindow {
  Q_OBJECT
 public:
  MaintenanceWindow(MaintenanceScreen& screen, WindowKind kind);
  void mnuFileLog_Click() override {
    if (screen_) screen_->mnuFileLog_Click();
  }
  void mnuFileLogStop_Click() override {
    if (screen_) screen_->mnuFileLogStop_Click();
  }
  // The screen is going: the window no longer reports to it.
  void detach() { screen_ = nullptr; }
  // Back to the fixed size unless minimised or maximised.
  void keepSize();

 protected:
  void unload() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  MaintenanceScreen* screen_;
  bool keeping_ = false;
};

class ErrLogScreen : public MaintenanceScreen {
 public:
  ErrLogScreen();
  ErrLogCollection log;
  bool Flag() const override { return log.Flag(); }
  void mnuFileLog_Click() override;
  void mnuFileLogStop_Click() override { log.mnuFileLogStop_Click(); }
  bool ErrLogRead(const QString& file) override;
  bool ErrLogWrite(const QString& file) override;
  QListWidget* list(int i) const;   // 0 received, 1 date and time, 2 event

 protected:
  void build(MaintenanceWindow& w) override;
  void refresh() override;
  void closed() override;
  void tick() override { log.tick(); }
  QSize sizeTwips() const override { return QSize(6510, 6135); }
};

// The kind dialog before a header collection: four options, none preset;
// choosing one sets the kind at once; OK (or Enter) closes.
class HeaderSelectDialog : public QDialog {
  Q_OBJECT
 public:
  HeaderSelectDialog(int16_t& kind, QWidget* parent = nullptr);
  QRadioButton* option(int i) const { return options_[i]; }
  QPushButton* okButton() const { return ok_; }

 private:
  QRadioButton* options_[4] = {};
  QPushButton* ok_ = nullptr;
};

class HeaderScreen : public MaintenanceScreen {
 public:
  HeaderScreen();
  HeaderCollection header;
  bool Flag() const override { return header.Flag(); }
  void mnuFileLog_Click() override;
  void mnuFileLogStop_Click() override { header.mnuFileLogStop_Click(); }
  bool HeaderRead(const QString& file) override;
  bool HeaderWrite(const QString& file) override;
  QTableWidget* grid() const;

 protected:
  void build(MaintenanceWindow& w) override;
  void refresh() override;
  void closed() override;
  void tick() override { header.tick(); }
  QSize sizeTwips() const override { return QSize(headerLayout(header.lstType).windowWidth, 7395); }
};

class CommandScreen : public MaintenanceScreen {
 public:
  CommandScreen();
  CommandConsole console;
 protected:
  void build(MaintenanceWindow& w) override;
  void refresh() override;
  void closed() override { console.stop(); }
  void tick() override { console.tick(); }
  QSize sizeTwips() const override { return QSize(5520, 4800); }
};

class CommandRainScreen : public MaintenanceScreen {
 public:
  CommandRainScreen();
  RainConsole console;
 protected:
  void build(MaintenanceWindow& w) override;
  void refresh() override;
  void closed() override { console.stop(); }
  void tick() override { console.tick(); }
  QSize sizeTwips() const override { return QSize(7920, 4320); }
};

class CommandAnemoScreen : public MaintenanceScreen {
 public:
  CommandAnemoScreen();
  AnemoConsole console;
 protected:
  void build(MaintenanceWindow& w) override;
  void refresh() override;
  void closed() override { console.stop(); }
  void tick() override { console.tick(); }
  QSize sizeTwips() const override { return QSize(11040, 5280); }
};

// Installs the five screens as screens().errLog, header, command,
// commandRain and commandAnemo.
void installMaintenanceScreens();

}  // namespace tv
