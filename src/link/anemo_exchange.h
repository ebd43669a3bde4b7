#pragma once
// Pieces the two wind exchanges (the wind screen's own line and the combined
// screen's shared line) run alike: the bounded wait count, keeping a line of
// the current reply, reading the "R2"/"R3" replies and taking the clock from
// a "T" reply.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace tv::link {

// One more tick of a wait, held at the largest count.
void countUp(int16_t& n);

// Keeps 'text' after the first 'count' lines of the current reply (a line
// that followed them before is replaced).
void keepLine(QList<QByteArray>& buf, int32_t count, const QByteArray& text);

// Lines the record store holds (records and the closing line).
constexpr int kRecordStoreSize = 60001;

// Keeps a period record of the current reply and counts it. False when it
// is one too many: the store is full (room is kept for the closing line) or
// more records came than 'expected'.
bool keepRecord(QList<QByteArray>& buf, int32_t& count, int64_t expected, const QByteArray& text);

// A reading of the instrument: the reply to "R2" (the period average) or to
// "R3" (the instantaneous wind), in m/s and the direction code.
struct AnemoReading {
  bool peak = false;   // "R3"
  float value = 0;
  int16_t dir = 0;
};
// The reading in 'reply' to 'lastCmd'; nothing for a reply of the wrong
// length, with fields that are no numbers, or to another command.
std::optional<AnemoReading> anemoReading(const QByteArray& lastCmd, const QByteArray& reply);

// Sets the computer's clock from a "T" reply when it holds a whole, valid
// date and time. The first refusal is told (under 'title'); 'refusalTold'
// remembers it, and later refusals pass silently.
void clockFromReply(const QByteArray& reply, const QString& title, bool& refusalTold);

}  // namespace tv::link
