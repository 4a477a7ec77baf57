// TFileBrowserPlayback: the file browser's preview of a file or of one of its regions, without an
// editor window, and the play state the browser's play button shows. A stop the engine reports is
// taken only for the playback this preview started: the stop of an earlier one may arrive after the
// next preview began. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QObject>
#include <QString>

struct TFileBrowserPlayRequest
{
  QString path;
  frame_t start = 0;
  // Below start: the whole file.
  frame_t end = -1;

  bool operator==(TFileBrowserPlayRequest const& other) const
  {
    return path == other.path && start == other.start && end == other.end;
  }
};

// What the preview asks of playback; the defaults are the program's own.
struct TPreviewPlaybackHooks
{
  // The documents' PlayAudioFile (mode, range or none).
  bool (*playFile)(QString const& path, int mode, frame_t const* range) = nullptr;
  bool (*stop)() = nullptr;
  bool (*isActive)() = nullptr;
  // The number of the engine's current playback.
  int (*playbackNumber)() = nullptr;
};
extern TPreviewPlaybackHooks g_previewPlaybackHooks;

class TFileBrowserPlayback : public QObject
{
  Q_OBJECT

public:
  // The text a play query carries instead of a request.
  static QString const& PlaybackQueryHint();

  TFileBrowserPlayback();
  ~TFileBrowserPlayback() override;

  bool Play(TFileBrowserPlayRequest const& request);
  void TogglePlay(TFileBrowserPlayRequest const& request);
  bool IsOtherRequest(TFileBrowserPlayRequest const& request) const { return !(request == m_current); }
  bool IsPlaying() const { return m_playing; }

signals:
  void SignalPlaybackChanged();

public slots:
  // The engine stopped the playback of that number.
  void _Stop(int playbackNumber);
  void _Stop();
  void _VerifyPlay();

private:
  bool m_playing = false;
  TFileBrowserPlayRequest m_current;
  // The engine's number of the playback started here; -1 when none.
  int m_playbackNumber = -1;
};
