#pragma once
// The alarm sound: wave files played by the multimedia back end (GStreamer).
// The end of a clip is reported by the player; a watchdog of the clip's
// length plus a few seconds reports it when the player stays silent (no
// audio device, a stalled pipeline, a playback error).
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "platform/seams.h"

class QAudioOutput;
class QMediaPlayer;

namespace tv {

// Length in ms of a PCM wave file from its header; nullopt when the file
// cannot be read or is no wave file this reader knows.
std::optional<qint64> waveClipLengthMs(const QString& file);

class MediaSoundSeam : public QObject, public SoundSeam {
  Q_OBJECT
 public:
  MediaSoundSeam();
  ~MediaSoundSeam() override;

  // False (and 'done' is never called) when the file is missing or cannot
  // be read; the clip then plays nothing.
  bool play(const QString& file, std::function<void()> done) override;
  void stop() override;
  bool isPlaying() const override { return playing_; }

  // Time the player is given beyond the clip's length, and the length
  // assumed while it is not known.
  static constexpr int kGraceMs = 3000;
  static constexpr int kUnknownLengthMs = 30000;

  // Handlers (public for tests).
  void onMediaStatus(int status);   // QMediaPlayer::MediaStatus
  void onError();
  void onDuration(qint64 ms);
  void watchdog_Timer();
  int watchdogInterval() const { return watchdog_.interval(); }
  bool watchdogActive() const { return watchdog_.isActive(); }

 private:
  void ensurePlayer();
  void finish();

  // Owned by the application object, so they go before the back end does.
  QPointer<QMediaPlayer> player_;
  QPointer<QAudioOutput> output_;
  QTimer watchdog_;
  std::function<void()> done_;
  bool playing_ = false;
};

// Chooses the GStreamer back end for every player (before the first one).
void selectMediaBackend();

}  // namespace tv
