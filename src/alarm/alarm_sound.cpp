/*
 * Plays one clip at a time and calls its completion callback at most once. play() takes the clip's
 * length from the wave header and arms a watchdog; the player's end-of-media report and the
 * watchdog both lead to finish(), where playing_ lets only the first through. stop() ends a clip
 * without the callback, and play() begins with it, so a new clip silently replaces the old one.
 */
#include "alarm/alarm_sound.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QtEndian>

#include "platform/file_open.h"

namespace tv {

std::optional<qint64> waveClipLengthMs(const QString& file) {
  QFile f;
  if (openForReading(f, file) != 0) return std::nullopt;
  const QByteArray head = f.read(12);
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return std::nullopt;
  quint32 byteRate = 0;
  // Walk the chunks up to "data"; "fmt " comes before it.
  for (int guard = 0; guard < 64; ++guard) {
    const QByteArray ch = f.read(8);
    if (ch.size() < 8) return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(ch.constData() + 4);
    if (ch.startsWith("fmt ")) {
      const QByteArray fmt = f.read(size);
      if (fmt.size() < 16 || size < 16) return std::nullopt;
      byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
      // RIFF pads an odd-sized chunk with one byte; left unread, it would shift the next chunk
      // header.
      if (size % 2 != 0) f.read(1);
      continue;
    }
    if (ch.startsWith("data")) {
      if (byteRate == 0) return std::nullopt;
      // A header that claims more than the file holds is cut to the file.
      const qint64 avail = f.size() - f.pos();
      const qint64 bytes = std::min<qint64>(size, std::max<qint64>(avail, 0));
      // 352800 data bytes at 176400 bytes a second give 2000 ms.
      return bytes * 1000 / byteRate;
    }
    if (!f.seek(f.pos() + size + (size % 2))) return std::nullopt;
  }
  return std::nullopt;
}

void selectMediaBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

MediaSoundSeam::MediaSoundSeam() {
  watchdog_.setSingleShot(true);
  connect(&watchdog_, &QTimer::timeout, this, &MediaSoundSeam::watchdog_Timer);
}

MediaSoundSeam::~MediaSoundSeam() {
  done_ = nullptr;
  playing_ = false;
  if (player_) {
    // Disconnected before the stop, so no signal it raises reaches an object being destroyed.
    player_->disconnect(this);
    player_->stop();
  }
  delete player_.data();
  delete output_.data();
}

void MediaSoundSeam::ensurePlayer() {
  if (player_) return;
  QObject* owner = QCoreApplication::instance();
  output_ = new QAudioOutput(owner);
  player_ = new QMediaPlayer(owner);
  player_->setAudioOutput(output_);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this,
          [this](QMediaPlayer::MediaStatus s) { onMediaStatus(static_cast<int>(s)); });
  connect(player_, &QMediaPlayer::errorOccurred, this, [this] { onError(); });
  connect(player_, &QMediaPlayer::durationChanged, this, &MediaSoundSeam::onDuration);
}

bool MediaSoundSeam::play(const QString& file, std::function<void()> done) {
  stop();
  const QFileInfo info(file);
  if (file.isEmpty() || !info.isFile() || !info.isReadable()) return false;
  ensurePlayer();
  done_ = std::move(done);
  playing_ = true;
  const std::optional<qint64> length = waveClipLengthMs(file);
  // A 2000 ms clip gets 5000 ms; one of unknown length gets 33000 ms.
  watchdog_.start(static_cast<int>(length.value_or(kUnknownLengthMs)) + kGraceMs);
  const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  if (player_->source() == url) player_->setPosition(0);
  else player_->setSource(url);
  player_->play();
  return true;
}

void MediaSoundSeam::stop() {
  const bool was = playing_;
  // Cleared before the player stops, so an end-of-media reported during the stop finds nothing to
  // finish.
  playing_ = false;
  done_ = nullptr;
  watchdog_.stop();
  if (was && player_) player_->stop();
}

void MediaSoundSeam::finish() {
  if (!playing_) return;
  playing_ = false;
  watchdog_.stop();
  // The callback may call play() again, which stores a new done_; moving the old one out first
  // keeps the two apart.
  auto d = std::move(done_);
  done_ = nullptr;
  if (d) d();
}

void MediaSoundSeam::onMediaStatus(int status) {
  if (status == QMediaPlayer::EndOfMedia) finish();
}

void MediaSoundSeam::onError() {
  // The clip counts as played once its time has passed; a failing device
  // or file is thus retried no faster than the clip would have played.
  if (playing_ && !watchdog_.isActive()) watchdog_.start(kGraceMs);
}

void MediaSoundSeam::onDuration(qint64 ms) {
  // The player's own duration replaces the header's figure, counted afresh from now; the 24-hour
  // cap keeps the sum within int.
  if (playing_ && ms > 0) watchdog_.start(static_cast<int>(std::min<qint64>(ms, 24LL * 3600 * 1000)) + kGraceMs);
}

void MediaSoundSeam::watchdog_Timer() { finish(); }

}  // namespace tv
