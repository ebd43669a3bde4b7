#pragma once
// The rain logger download window "雨量ﾃﾞｰﾀ収集" and its screen state: a
// range of whole days, one of two record kinds, the records as they came
// and their decoded lines side by side; the conversion into a rain graph
// window and the line editor that corrects a line the conversion refused.
//
// The records come from the generator (RainLogGenerator), run in bounded
// steps by a zero-interval timer so the event loop is never held up, and
// end at the last hour that has ended at the program clock when the
// download starts; the serial receive handler beside it is started only by
// startReceive().
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include "common/child_window.h"
#include "common/screens.h"
#include "logger/rain_log.h"

class QComboBox;

namespace tv {

class LinesView;
class RainDownloadWindow;
class SerialPort;

// The state other windows read, kept for the whole run.
class RainDownloadScreen : public LoggerScreen {
 public:
  bool isOpen() const override { return !window_.isNull(); }
  void show() override;
  bool Flag() const override { return Flag_; }
  int16_t dLoadFlag() const override { return dLoadFlag_; }
  void setDLoadFlag(int16_t f) override { dLoadFlag_ = f; }
  void mnuFileLog_Click() override;
  void mnuFileLogStop_Click() override;
  void mnuViewGraph_Click() override;
  int16_t RealFlg() const override { return rRealFlg; }
  bool ownsGraph(const QWidget* w) const override { return w && graph_.data() == w; }
  void graphClosed(const QWidget* w) override;

  RainDownloadWindow* window() const { return window_.data(); }

  // ---- public variables of the window ----
  int16_t rRealFlg = 0;    // 2 while the graph made from this download exists
  bool Flag_ = false;      // a download runs
  int16_t dLoadFlag_ = 0;  // 0 not converted, 1 converted and not saved, 2 saved
  int16_t SelFlag = 0;     // kind of the last start, 0 after a cancel

 private:
  friend class RainDownloadWindow;
  QPointer<RainDownloadWindow> window_;
  QPointer<QWidget> graph_;
};

class RainDownloadWindow : public ChildWindow {
  Q_OBJECT
 public:
  explicit RainDownloadWindow(RainDownloadScreen& screen, QWidget* parent = nullptr);
  ~RainDownloadWindow() override;

  RainLogLists lists;
  RainLogGenerator generator;
  QTimer timGen;    // paces the generator
  QTimer timLoad;   // serial receive, 100 ms
  DateTime LoadStart, LoadEnd;
  // Converted since the last download (or edit): closing then loses nothing.
  bool converted = false;

  QComboBox* cmbYear[2] = {};
  QComboBox* cmbMonth[2] = {};
  QComboBox* cmbDay[2] = {};
  LinesView* lstData = nullptr;
  LinesView* lstDate = nullptr;

  void mnuFileLog_Click() override;
  void mnuFileLogStop_Click() override;
  void mnuViewGraph_Click() override;
  // One step of the record loop (the generator's timer).
  void generatorTick();
  // The serial receive: opens the port, resets the buffer and idle count,
  // sets Flag and runs timLoad. False when the port could not be had.
  bool startReceive(std::shared_ptr<SerialPort> port);
  void timLoad_Timer();
  // Opens the line editor on line i of lstDate (a double-click).
  void editLine(int i);
  bool downloading() const { return screen_.Flag_; }

 protected:
  bool queryClose(CloseReason reason) override;
  void unload() override;
  void onActivated() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void RainDateComboInit();
  void LogDataLoad();
  void RainLogEnd();
  void enableGraph();
  void showNewLines();
  void refreshLists();
  void OpenMenuChk();

  RainDownloadScreen& screen_;
  std::unique_ptr<RainLogReceiver> receiver_;
  bool snapping_ = false;
  bool syncing_ = false;
};

// Installs the download screens as screens().downLoad and
// screens().anemoDownLoad.
void installLoggerDownloads();

}  // namespace tv
