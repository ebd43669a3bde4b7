#pragma once
// The serial port lists of the options dialogs (port number, speed, data
// bits, parity, stop bits) and the settings text they stand for. A value
// the lists do not offer leaves its list without a choice; the port then
// keeps its own value for it.
#include <QString>
#include <optional>

class QComboBox;

namespace tv {

class SerialPort;

// "19200,E,8,1" from the list texts ("19200", "Even", "8", "1").
QString composePortSettings(const QString& speed, const QString& parity, const QString& dataBits,
                            const QString& stopBits);

struct PortFields {
  QString speed, parity, dataBits, stopBits;   // parity as a list text, "" when unknown
};
// Reads a settings text back into list texts; the parity letter in either
// case. nullopt for a text that is not four fields.
std::optional<PortFields> splitPortSettings(const QString& text);

// The five lists of a dialog's port pane.
struct PortLists {
  QComboBox* port = nullptr;
  QComboBox* speed = nullptr;
  QComboBox* dataBits = nullptr;
  QComboBox* parity = nullptr;
  QComboBox* stopBits = nullptr;

  // Offers Com1 to Com16 and the settings; nothing chosen yet.
  void fill() const;
  // Chooses the port's number and settings where the lists offer them.
  void load(const SerialPort& serial) const;
  // The number chosen; 0 when the list has no choice.
  int chosenNumber() const;
  // The settings text of the choices; a list without a choice gives the
  // field of 'current' (the port's own text).
  QString chosenSettings(const QString& current) const;
};

}  // namespace tv
