#include "alarm/mail_format.h"

namespace tv {

namespace {

bool hasLineBreak(const QString& s) {
  return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
}

bool isPlainAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

// A mailbox address: printable ASCII without blanks and without the
// characters that would end or split an address in a header.
bool isMailboxAddress(const QString& a) {
  if (a.isEmpty() || a.startsWith(u'-')) return false;
  static const QString specials = QStringLiteral("<>()[],;:\"\\");
  for (QChar c : a) {
    const ushort u = c.unicode();
    if (u <= 0x20 || u >= 0x7F) return false;
    if (specials.contains(c)) return false;
  }
  return true;
}

bool checkName(const QString& name, const QString& what, QString* error) {
  if (hasLineBreak(name)) {
    if (error) *error = what + QStringLiteral("の名前に改行が含まれています。");
    return false;
  }
  return true;
}

bool checkAddress(const QString& address, const QString& what, QString* error) {
  if (hasLineBreak(address)) {
    if (error) *error = what + QStringLiteral("の電子ﾒｰﾙｱﾄﾞﾚｽに改行が含まれています。");
    return false;
  }
  if (address.trimmed().isEmpty()) {
    if (error) *error = what + QStringLiteral("の電子ﾒｰﾙｱﾄﾞﾚｽがありません。");
    return false;
  }
  if (!isMailboxAddress(address.trimmed())) {
    if (error) *error = what + QStringLiteral("の電子ﾒｰﾙｱﾄﾞﾚｽが正しくありません: ") + address.trimmed();
    return false;
  }
  return true;
}

// UTF-8 encoded words of at most 75 characters each; characters are never
// split between two words.
QList<QByteArray> encodedWords(const QString& text) {
  constexpr int kMaxBytes = 45;   // 60 base64 characters + "=?UTF-8?B??=" <= 75
  QList<QByteArray> words;
  QByteArray chunk;
  const QList<uint> points = text.toUcs4();
  for (uint cp : points) {
    const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8();
    if (!chunk.isEmpty() && chunk.size() + bytes.size() > kMaxBytes) {
      words << chunk;
      chunk.clear();
    }
    chunk += bytes;
  }
  if (!chunk.isEmpty() || words.isEmpty()) words << chunk;
  QList<QByteArray> out;
  for (const QByteArray& w : words) out << "=?UTF-8?B?" + w.toBase64() + "?=";
  return out;
}

QByteArray quotedName(const QString& name) {
  QByteArray q = "\"";
  for (char c : name.toLatin1()) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + '"';
}

}  // namespace

bool checkMailMessage(const MailMessage& m, QString* error) {
  if (!checkName(m.fromName, QStringLiteral("差出人"), error)) return false;
  if (hasLineBreak(m.subject)) {
    if (error) *error = QStringLiteral("件名に改行が含まれています。");
    return false;
  }
  if (!checkName(m.toName, QStringLiteral("送信先"), error)) return false;
  if (!checkAddress(m.toAddress, QStringLiteral("送信先"), error)) return false;
  if (m.ccNames.size() != m.ccAddresses.size()) {
    if (error) *error = QStringLiteral("同時送信先の名前とｱﾄﾞﾚｽが揃っていません。");
    return false;
  }
  for (int i = 0; i < m.ccAddresses.size(); ++i) {
    const QString what = QStringLiteral("同時送信先");
    if (!checkName(m.ccNames[i], what, error)) return false;
    if (!checkAddress(m.ccAddresses[i], what, error)) return false;
  }
  return true;
}

QByteArray mailboxText(const QString& name, const QString& address) {
  const QByteArray addr = address.trimmed().toLatin1();
  const QString n = name.trimmed();
  if (n.isEmpty()) return addr;
  QByteArray shown;
  if (isPlainAscii(n)) shown = quotedName(n);
  else shown = encodedWords(n).join(' ');
  return shown + " <" + addr + '>';
}

QByteArray encodedHeaderText(const QString& text) {
  if (isPlainAscii(text)) return text.toLatin1();
  return encodedWords(text).join("\n ");
}

QByteArray formatMailMessage(const MailMessage& m) {
  QByteArray out;
  out += "To: " + mailboxText(m.toName, m.toAddress) + '\n';
  if (!m.ccAddresses.isEmpty()) {
    QList<QByteArray> cc;
    for (int i = 0; i < m.ccAddresses.size(); ++i) cc << mailboxText(m.ccNames.value(i), m.ccAddresses[i]);
    out += "Cc: " + cc.join(",\n ") + '\n';
  }
  out += "Subject: " + encodedHeaderText(m.subject) + '\n';
  out += "MIME-Version: 1.0\n";
  out += "Content-Type: text/plain; charset=UTF-8\n";
  out += "Content-Transfer-Encoding: base64\n";
  out += '\n';
  // The body in its canonical form (CR LF line ends), base64 in lines of 76.
  QString body = m.body;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  body.replace(u'\r', u'\n');
  body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  const QByteArray b64 = body.toUtf8().toBase64();
  for (int i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + '\n';
  return out;
}

}  // namespace tv
