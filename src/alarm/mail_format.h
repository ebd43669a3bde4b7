#pragma once
// The alarm mail as the system's mailer takes it: header fields checked,
// names and the subject in UTF-8 encoded words, the body in UTF-8.
#include <QByteArray>
#include <QString>

#include "platform/seams.h"

namespace tv {

// True when every header field of the message can be written as it is:
// no line break in any name, address or the subject, and every address a
// plain mailbox address. Else *error names the first fault (a text for the
// operator).
bool checkMailMessage(const MailMessage& message, QString* error);

// One address as a header writes it: "name <address>", or the bare address
// when the name is empty. Non-ASCII names become encoded words.
QByteArray mailboxText(const QString& name, const QString& address);

// An unstructured header text (the subject): as it is when it is plain
// ASCII, else one or more UTF-8 encoded words folded onto new lines.
QByteArray encodedHeaderText(const QString& text);

// The whole message with LF line ends, as a sendmail-compatible mailer
// reads it from its input. The message must have passed checkMailMessage.
QByteArray formatMailMessage(const MailMessage& message);

}  // namespace tv
