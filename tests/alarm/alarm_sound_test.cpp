// The wave player behind the alarm sound: clip length from the header,
// files that cannot play, and the end of a clip reported by the player or
// by the watchdog.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>

#include "alarm/alarm_sound.h"

using namespace tv;

namespace {

// A PCM wave file: 8-bit mono at 8000 Hz, 'ms' long; 'extra' chunks before
// the data; 'claim' overrides the data size in the header.
QString writeWave(const QString& path, int ms, bool extraChunk = false, qint64 claim = -1) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  const quint32 rate = 8000;
  const quint32 n = rate * ms / 1000;
  QDataStream s(&f);
  s.setByteOrder(QDataStream::LittleEndian);
  f.write("RIFF");
  s << quint32(36 + n + (extraChunk ? 14 : 0));
  f.write("WAVEfmt ");
  s << quint32(16) << quint16(1) << quint16(1) << rate << rate << quint16(1) << quint16(8);
  if (extraChunk) {
    f.write("LIST");
    s << quint32(5);
    f.write("abcde");
    f.write(QByteArray(1, '\0'));  // padding to an even size
  }
  f.write("data");
  s << quint32(claim >= 0 ? claim : n);
  f.write(QByteArray(static_cast<int>(n), char(128)));
  return path;
}

class AlarmSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    selectMediaBackend();
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
};

TEST_F(AlarmSoundTest, ClipLengthFromTheWaveHeader) {
  EXPECT_EQ(waveClipLengthMs(writeWave(path("a.wav"), 250)), 250);
  EXPECT_EQ(waveClipLengthMs(writeWave(path("b.wav"), 1500, true)), 1500);
  // A header claiming more data than the file holds: the file's length.
  EXPECT_EQ(waveClipLengthMs(writeWave(path("c.wav"), 100, false, 8000 * 60)), 100);
  QFile junk(path("junk.wav"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a wave file at all");
  junk.close();
  EXPECT_EQ(waveClipLengthMs(junk.fileName()), std::nullopt);
  EXPECT_EQ(waveClipLengthMs(path("missing.wav")), std::nullopt);
}

TEST_F(AlarmSoundTest, AFileThatCannotBeReadPlaysNothing) {
  MediaSoundSeam seam;
  int done = 0;
  EXPECT_FALSE(seam.play(path("missing.wav"), [&] { ++done; }));
  EXPECT_FALSE(seam.play(QString(), [&] { ++done; }));
  EXPECT_FALSE(seam.play(dir.path(), [&] { ++done; }));  // a folder
  EXPECT_FALSE(seam.isPlaying());
  EXPECT_EQ(done, 0);
}

TEST_F(AlarmSoundTest, TheEndOfAClipIsReportedOnce) {
  MediaSoundSeam seam;
  const QString wave = writeWave(path("alarm.wav"), 200);
  int done = 0;
  ASSERT_TRUE(seam.play(wave, [&] { ++done; }));
  EXPECT_TRUE(seam.isPlaying());
  EXPECT_EQ(seam.watchdogInterval(), 200 + MediaSoundSeam::kGraceMs);
  seam.onMediaStatus(QMediaPlayer::EndOfMedia);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(seam.isPlaying());
  EXPECT_FALSE(seam.watchdogActive());
  seam.watchdog_Timer();
  seam.onMediaStatus(QMediaPlayer::EndOfMedia);
  EXPECT_EQ(done, 1);

  // Without a notice from the player the watchdog reports the end.
  ASSERT_TRUE(seam.play(wave, [&] { ++done; }));
  seam.onError();
  EXPECT_EQ(done, 1);
  seam.watchdog_Timer();
  EXPECT_EQ(done, 2);
}

TEST_F(AlarmSoundTest, StopReportsNothingAndTheLengthFollowsThePlayer) {
  MediaSoundSeam seam;
  QFile odd(path("odd.wav"));
  ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
  odd.write("RIFF????WAVE but nothing this reader knows");
  odd.close();
  int done = 0;
  ASSERT_TRUE(seam.play(odd.fileName(), [&] { ++done; }));
  EXPECT_EQ(seam.watchdogInterval(), MediaSoundSeam::kUnknownLengthMs + MediaSoundSeam::kGraceMs);
  seam.onDuration(1200);
  EXPECT_EQ(seam.watchdogInterval(), 1200 + MediaSoundSeam::kGraceMs);
  seam.stop();
  EXPECT_FALSE(seam.isPlaying());
  seam.watchdog_Timer();
  seam.onMediaStatus(QMediaPlayer::EndOfMedia);
  EXPECT_EQ(done, 0);
}

}  // namespace
