#include "shell/page_browser.h"

#include "platform/seams.h"

namespace tv {

PageBrowser::PageBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("brwWebBrowser"));
  setOpenLinks(true);
  setOpenExternalLinks(false);
  load_.setSingleShot(true);
  load_.setInterval(0);
  connect(&load_, &QTimer::timeout, this, &PageBrowser::loadPending);
  // The history (and so source()) is updated only after this signal.
  connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    location_ = url;
    Q_EMIT DownloadComplete();
    Q_EMIT NavigateComplete(url.toString());
  });
}

bool PageBrowser::isOwnPage(const QUrl& url) {
  return url.isValid() && (url.scheme() == u"qrc" || url.isLocalFile());
}

QUrl PageBrowser::toUrl(const QString& address) {
  const QString text = address.trimmed();
  const QUrl url(text, QUrl::StrictMode);
  // Keep an address with its own scheme (qrc:/..., mailto:...) as it is.
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromUserInput(text);
}

void PageBrowser::Navigate(const QString& address) {
  cancelPending();
  const QUrl url = toUrl(address);
  if (url.isEmpty() || !url.isValid()) return;
  if (!isOwnPage(url)) {
    systemSeam().openUrl(url.toString());
    return;
  }
  pending_ = url.toString();
  load_.start();
}

void PageBrowser::loadPending() {
  load_.stop();
  if (pending_.isEmpty()) return;
  const QUrl url(pending_);
  pending_.clear();
  setSource(url);
}

void PageBrowser::cancelPending() {
  load_.stop();
  pending_.clear();
}

void PageBrowser::GoBack() {
  cancelPending();
  backward();
}

void PageBrowser::GoForward() {
  cancelPending();
  forward();
}

void PageBrowser::GoHome() { Navigate(homeAddress); }

void PageBrowser::GoSearch() { Navigate(searchAddress); }

void PageBrowser::Refresh() {
  cancelPending();
  if (!location_.isEmpty()) reload();
}

void PageBrowser::Stop() { cancelPending(); }

QString PageBrowser::LocationName() const {
  const QString title = documentTitle();
  return title.isEmpty() ? LocationURL() : title;
}

QString PageBrowser::LocationURL() const { return location_.toString(); }

void PageBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  // A link to a web site or a mail address leaves this page where it is.
  const QUrl url = name.isRelative() ? location_.resolved(name) : name;
  if (!isOwnPage(url)) {
    systemSeam().openUrl(url.toString());
    return;
  }
  // Pages and the history hold full addresses.
  QTextBrowser::doSetSource(url, type);
}

}  // namespace tv
