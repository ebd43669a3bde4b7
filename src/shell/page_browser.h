#pragma once
// The page view of the web page window: a text browser that shows the
// program's own pages (resources and local files). A navigation is queued
// and loaded from the event loop, so the view is busy until then and a stop
// cancels it; an address of any other kind (a web site, a mail address) is
// handed to the system's browser or mailer.
#include <QString>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace tv {

class PageBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit PageBrowser(QWidget* parent = nullptr);

  // Where Home and Search lead.
  QString homeAddress;
  QString searchAddress;

  void Navigate(const QString& address);
  void GoBack();
  void GoForward();
  void GoHome();
  void GoSearch();
  void Refresh();
  void Stop();

  // True while a navigation waits to be loaded.
  bool Busy() const { return !pending_.isEmpty(); }
  // The shown page's title, or its address when it has none.
  QString LocationName() const;
  // The shown page's address.
  QString LocationURL() const;

  // The load timer's handler: loads the waiting page.
  void loadPending();
  QTimer& loadTimer() { return load_; }

  // True for an address this view shows itself.
  static bool isOwnPage(const QUrl& url);
  // The address typed or given, as a URL (a local path becomes a file URL).
  static QUrl toUrl(const QString& address);

 Q_SIGNALS:
  // The page's content arrived (also after a reload).
  void DownloadComplete();
  // The view moved to another page.
  void NavigateComplete(const QString& url);

 protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

 private:
  void cancelPending();
  QString pending_;
  QUrl location_;
  QTimer load_;
};

}  // namespace tv
