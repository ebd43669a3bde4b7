// File menu routing of the main window.
#include "shell/file_menu.h"

#include <QPointer>

#include "common/app_state.h"
#include "common/common_dialogs.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "graph/rain_graph_window.h"
#include "rain/rain_observation.h"
#include "storage/rain_data_file.h"

namespace tv {

namespace {

// The reader's view of a new graph window that the operator may close while
// the file loads: a closed window reads as no longer loading.
class GraphLoadTarget : public RainLoadTarget {
 public:
  explicit GraphLoadTarget(RainGraphWindow* w) : w_(w) {}
  bool MeaFlag() const override { return w_ && w_->MeaFlag(); }
  QProgressBar* pbrLoad() override { return w_ ? w_->pbrLoad() : nullptr; }
  ChildWindow* window() override { return w_.data(); }

 private:
  QPointer<RainGraphWindow> w_;
};

RainGraphWindow* newRainGraph() {
  auto* w = new RainGraphWindow;
  if (Frame* f = frame()) f->addChild(w);
  app().GraphForm = w;
  return w;
}

// Reads a file into a new graph window; the count read, -1 when the
// window went away meanwhile.
int32_t loadInto(RainGraphWindow* w, const QString& fileName) {
  QPointer<RainGraphWindow> guard(w);
  GraphLoadTarget target(w);
  const int32_t n = RainDataLoad(fileName, target, 25, &w->msfList);
  return guard ? n : -1;
}

// The kind of the active child window (Main when there is none).
WindowKind activeKind() {
  Frame* f = frame();
  ChildWindow* active = f ? f->activeChild() : nullptr;
  return active ? active->kind() : WindowKind::Main;
}

}  // namespace

RainGraphWindow* openRainDataGraph(const QString& fileName) {
  RainGraphWindow* w = newRainGraph();
  QPointer<RainGraphWindow> guard(w);
  const int32_t n = loadInto(w, fileName);
  if (!guard) return nullptr;
  if (n + 1 < 2) {
    w->closeFor(CloseReason::Code);
    if (!frame()) delete guard.data();
    return nullptr;
  }
  w->FileGraphSet(n);
  w->setFileCaption(fileName);
  return w;
}

void mnuFileOpen_Click() {
  if (!MeaStopChk(QStringLiteral("ﾌｧｲﾙを開く"))) return;
  const QString name = FileOpenDlg(QStringLiteral("csv"));
  if (name.isEmpty()) return;
  switch (FileKindChk(name)) {
    case fkRainData:
      openRainDataGraph(name);
      break;
    case fkAnemoData:
      if (app().ModelCode == MdlRain) {
        // A rain-only installation does not show wind files: the reader
        // runs (and reports what it finds) into a window closed again.
        RainGraphWindow* w = newRainGraph();
        QPointer<RainGraphWindow> guard(w);
        loadInto(w, name);
        if (guard) {
          w->closeFor(CloseReason::Code);
          if (!frame()) delete guard.data();
        }
      }
      // Otherwise: a wind graph window (comes with the wind graph window).
      break;
    case fkHeader:
      // Only the header collection window reads it, and only while active.
      if (activeKind() == WindowKind::HeaderCollection)
        screens().header->HeaderRead(name);
      else
        MsgDisp(QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ﾍｯﾀﾞ収集]でﾍｯﾀﾞ収集画面を開いてから行って下さい。"), MsgIconWarn,
                QStringLiteral("開く"));
      break;
    case fkErrLog:
      if (activeKind() == WindowKind::ErrLogCollection)
        screens().errLog->ErrLogRead(name);
      else
        MsgDisp(QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ｴﾗｰﾛｸﾞ収集]でｴﾗｰﾛｸﾞ収集画面を開いてから行って下さい。"), MsgIconWarn,
                QStringLiteral("開く"));
      break;
    default:
      break;
  }
}

void mnuFileRename_Click() {
  Frame* f = frame();
  ChildWindow* active = f ? f->activeChild() : nullptr;
  if (!active) return;
  QPointer<ChildWindow> guard(active);
  if (!MeaStopChk(QStringLiteral("ﾌｧｲﾙの保存"))) return;
  const QString name = FileSaveDlg();
  if (name.isEmpty() || !guard) return;
  switch (active->kind()) {
    case WindowKind::ErrLogCollection:
      screens().errLog->ErrLogWrite(name);
      return;
    case WindowKind::HeaderCollection:
      screens().header->HeaderWrite(name);
      return;
    case WindowKind::WindGraph:         // the wind graph's list (comes with it)
    case WindowKind::AlarmLog:          // saved by its own save-as item
      return;
    case WindowKind::WindDownload:
      screens().anemoDownLoad->DataWrite(name);
      return;
    case WindowKind::RainObservation:
      if (RainObservation* o = rainObservation())
        RainListSave(name, o->msfList, 1, o->msfList.rows() - 1, active->progressBar(), active);
      return;
    default:
      break;
  }
  auto* g = qobject_cast<RainGraphWindow*>(active);
  if (!g) return;
  const int error = RainListSave(name, g->msfList, 1, g->msfList.rows() - 1, g->progressBar(), g);
  // Only the download's own graph, written whole, counts as the download saved.
  if (error == 0 && guard && screens().downLoad->ownsGraph(g)) screens().downLoad->setDLoadFlag(2);
}

}  // namespace tv
