#pragma once
// The web page window: a child window of the frame with its own toolbar
// (back, forward, stop, refresh, home, search), an address box with the
// visited addresses, and the page view. It has no menu bar: while it is
// active the frame shows its own bar, set for this window.
#include <QPointer>
#include <QString>
#include <QTimer>

#include "common/child_window.h"

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

namespace tv {

class MainWindow;
class PageBrowser;

// The program's inquiry page and the page its Search key leads to.
QString inquiryPageAddress();
QString inquirySearchAddress();

class WebPageWindow : public ChildWindow {
  Q_OBJECT
 public:
  explicit WebPageWindow(QWidget* parent = nullptr);

  bool hasMenuBar() const override { return false; }

  // The address opened at load; empty opens nothing.
  QString StartingAddress;

  // Shows the window (in the frame when there is one), places it and opens
  // the starting address.
  void Form_Load(MainWindow* frame);

  void cboAddress_Click();
  void cboAddress_KeyPress(int keyAscii);
  void timTimer_Timer();
  // Runs the toolbar key "Back", "Forward", "Stop", "Refresh", "Home" or
  // "Search".
  void tbToolBar_ButtonClick(const QString& key);

  QToolBar* tbToolBar = nullptr;
  QWidget* picAddress = nullptr;
  QLabel* lblAddress = nullptr;
  QComboBox* cboAddress = nullptr;
  PageBrowser* brwWebBrowser = nullptr;
  QTimer timTimer;
  QAction* toolButton(const QString& key) const;

 protected:
  void unload() override;
  void onActivated() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Resize();
  void brwWebBrowser_DownloadComplete();
  void brwWebBrowser_NavigateComplete(const QString& url);
  void BrowserMenuSet();

  bool NavLock = false;
};

// Opens a new web page window at 'address' in the frame, without waiting.
WebPageWindow* OpenWebPageWindow(MainWindow* frame, const QString& address);

}  // namespace tv
