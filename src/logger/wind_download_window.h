#pragma once
// The wind logger download window "風速ﾃﾞｰﾀ収集" and its screen state: the
// period records of a range of whole days, or between two date-times, one
// decoded row each; the conversion into a wind graph window, the grid
// written as a wind data file, and the close question.
//
// The records come from AnemoLogGenerator, run in bounded steps by a
// zero-interval timer, and end at the program clock when the download
// starts (no period that has not ended); the serial receive handler beside
// it is started only by startReceive().
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include "common/child_window.h"
#include "common/screens.h"
#include "logger/wind_log.h"

class QComboBox;

namespace tv {

class ListGridView;
class WindDownloadWindow;

class WindDownloadScreen : public LoggerScreen {
 public:
  bool isOpen() const override { return !window_.isNull(); }
  void show() override;
  bool Flag() const override { return dLoadFlag_ == 5; }
  int16_t dLoadFlag() const override { return dLoadFlag_; }
  void setDLoadFlag(int16_t f) override { dLoadFlag_ = f; }
  void mnuFileLog_Click() override;
  void mnuFileLogStop_Click() override;
  void mnuViewGraph_Click() override;
  void DataWrite(const QString& fName) override;
  int16_t RealFlg() const override { return aRealFlg; }
  bool ownsGraph(const QWidget* w) const override { return w && graph_.data() == w; }
  void graphClosed(const QWidget* w) override;

  WindDownloadWindow* window() const { return window_.data(); }

  int16_t aRealFlg = 0;    // 2 while the graph made from this download exists
  int16_t dLoadFlag_ = 0;  // 0 loaded, 5 downloading, 3 downloaded, 1 converted, 2 saved
  int16_t SelFlag = 0;     // 1 by date, 2 by date and time, 0 cancelled

 private:
  friend class WindDownloadWindow;
  QPointer<WindDownloadWindow> window_;
  QPointer<QWidget> graph_;
};

class WindDownloadWindow : public ChildWindow {
  Q_OBJECT
 public:
  explicit WindDownloadWindow(WindDownloadScreen& screen, QWidget* parent = nullptr);
  ~WindDownloadWindow() override;

  AnemoLogGrid grid;
  AnemoLogGenerator generator;
  QTimer timGen;    // paces the generator
  QTimer timLoad;   // serial receive, 100 ms

  QComboBox* cmbYear[2] = {};
  QComboBox* cmbMonth[2] = {};
  QComboBox* cmbDay[2] = {};
  QComboBox* cmbHour[2] = {};
  QComboBox* cmbMini[2] = {};
  ListGridView* listView = nullptr;

  void msfListInit();
  void mnuFileLog_Click() override;
  void mnuFileLogStop_Click() override;
  void mnuViewGraph_Click() override;
  // The grid as a wind data file; marked saved only when it was written.
  void DataWrite(const QString& fName);
  void generatorTick();
  bool startReceive(std::shared_ptr<SerialPort> port);
  void timLoad_Timer();
  bool downloading() const { return screen_.dLoadFlag_ == 5; }

 protected:
  bool queryClose(CloseReason reason) override;
  void unload() override;
  void onActivated() override;
  // In the normal state the window keeps the grid's width and its height.
  void resizeEvent(QResizeEvent* e) override;

 private:
  void AnemoDateComboInit();
  void AnemoLogEnd();
  void enableAfterDownload();
  void beginDownload();
  void OpenMenuChk();

  WindDownloadScreen& screen_;
  std::unique_ptr<AnemoLogReceiver> receiver_;
};

}  // namespace tv
