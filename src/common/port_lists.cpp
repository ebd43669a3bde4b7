/*
 * Translates between a port's settings text, four comma-separated fields, and the choices in five
 * combo boxes. load splits the text and selects from it; chosenSettings composes the text again,
 * taking the port's own field where a list has no choice. fill comes before load, which selects
 * among the items fill added.
 */
#include "common/port_lists.h"

#include "common/form_widgets.h"

#include <QComboBox>
#include <QStringList>

#include "common/form_widgets.h"
#include "platform/commport.h"

namespace tv {

QString composePortSettings(const QString& speed, const QString& parity, const QString& dataBits,
                            const QString& stopBits) {
  return speed.trimmed() + u',' + parity.left(1) + u',' + dataBits.trimmed() + u',' + stopBits.trimmed();
}

std::optional<PortFields> splitPortSettings(const QString& text) {
  const QStringList f = text.split(u',');
  if (f.size() != 4) return std::nullopt;
  PortFields p;
  p.speed = f[0].trimmed();
  const QString letter = f[1].trimmed().toLower();
  if (letter == u"e") p.parity = QStringLiteral("Even");
  else if (letter == u"o") p.parity = QStringLiteral("Odd");
  else if (letter == u"n") p.parity = QStringLiteral("None");
  // Any other parity letter has left parity empty, and load then does not touch that list.
  p.dataBits = f[2].trimmed();
  p.stopBits = f[3].trimmed();
  return p;
}

void PortLists::fill() const {
  for (int n = 1; n <= 16; ++n) port->addItem(QStringLiteral("Com%1").arg(n));
  speed->addItems({QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")});
  dataBits->addItems({QStringLiteral("7"), QStringLiteral("8")});
  parity->addItems({QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("None")});
  stopBits->addItems({QStringLiteral("1"), QStringLiteral("2")});
  // A combo box selects its first item when filled from empty; -1 undoes this, so an untouched
  // list does not count as a choice.
  for (QComboBox* c : {port, speed, dataBits, parity, stopBits}) c->setCurrentIndex(-1);
}

void PortLists::load(const SerialPort& serial) const {
  if (auto f = splitPortSettings(serial.settings())) {
    selectText(speed, f->speed);
    if (!f->parity.isEmpty()) selectText(parity, f->parity);
    selectText(dataBits, f->dataBits);
    selectText(stopBits, f->stopBits);
  }
  const int number = serial.commPort();
  // Com3 sits at index 2; a number outside the list gives -1, which chosenNumber reports as 0.
  port->setCurrentIndex(number >= 1 && number <= port->count() ? number - 1 : -1);
}

int PortLists::chosenNumber() const { return port->currentIndex() >= 0 ? port->currentIndex() + 1 : 0; }

QString PortLists::chosenSettings(const QString& current) const {
  const QStringList own = current.split(u',');
  auto pick = [&own](const QComboBox* c, int field) {
    // Upper case makes a kept parity letter match the composed form: with only speed 9600 chosen,
    // "4800,e,8,1" becomes "9600,E,8,1".
    return c->currentIndex() >= 0 ? c->currentText() : own.value(field).trimmed().toUpper();
  };
  return composePortSettings(pick(speed, 0), pick(parity, 1), pick(dataBits, 2), pick(stopBits, 3));
}

}  // namespace tv
