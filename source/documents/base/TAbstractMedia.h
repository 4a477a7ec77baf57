// TAbstractMedia: the media interface through which a montage and its clips use a playable document
// without knowing its class: names, users, length, format, samples, markers, id, selection and showing
// it in its editor, and a notification source named "AbstractMedia" (event 0: rebuilt, audio changed
// or peaks moved; event 1: renamed). TWave implements it as a second base; TVoidMedia stands in when
// no document is open and reads silence. The operations whose names the documents already use carry
// "Media" in theirs. Main thread, except the reads.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TEventPublisher.h"
#include "source/documents/base/FrameTypes.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

class QWidget;
class TAudioObject;
class TDocument;
class TMarkerSequence;
class TSamplePattern;

class TAbstractMedia
{
public:
  explicit TAbstractMedia(TAudioObject* document);
  TAbstractMedia();
  virtual ~TAbstractMedia();
  TAbstractMedia(TAbstractMedia const&) = delete;
  TAbstractMedia& operator=(TAbstractMedia const&) = delete;

  TAudioObject* GetMediaDocument() const { return m_document; }
  TEventPublisher& GetMediaPublisher() { return m_publisher; }

  // The file name, the second file name and their compact form; empty by default.
  virtual void GetFileNames(TFileName* name, TFileName* secondName, TFileName const* reference,
                            QString* compact) const;
  virtual QString GetMediaTitle(int flags) const;
  virtual bool IsUntitled() const { return false; }
  virtual bool IsModified() const { return false; }
  virtual void AddUser(TDocument* user) { (void)user; }
  virtual void RemoveUser(TDocument* user) { (void)user; }
  virtual TAudioObject* GetDocument() const { return nullptr; }
  // Deletes the document when no user is left.
  virtual void ReleaseMedia() {}
  // Frames at the given rate.
  virtual frame_t GetMediaLength(int sampleRate) const;
  virtual void EndStream(int readerId) { (void)readerId; }
  // 16 when the peaks are ready (or there is no file), 4 while they are built.
  virtual int GetPeakState(QWidget* widget, int first, int second, bool flag, TFileName const* name) const;
  virtual void ShowInEditor(frame_t start, frame_t end, frame_t position, bool flag, int placement,
                            double zoom);
  virtual bool SetTimeReference(int64_t frames)
  {
    (void)frames;
    return false;
  }
  virtual int64_t GetTimeReference() const { return -1; }
  // Frames read into as many buffers as the mask's low eight bits have set bits. The format
  // kShortReadHint asks for the buffering of a short read (a few thousand frames) where the media
  // has a choice.
  static constexpr int kShortReadHint = 37;
  virtual int ReadSamples(float** buffers, frame_t start, int frames, uint64_t channelMask, int format);
  virtual int ReadSamplesAt(frame_t start, int frames, uint64_t channelMask, float** buffers, int offset);
  virtual int64_t GetFileSize() const { return 0; }
  virtual QDateTime GetFileDate() const { return QDateTime(); }
  virtual void ClearFlag() {}
  virtual void GetMediaUniqueId(uint8_t id[16]) const;
  virtual void SetSelection(int64_t start, int64_t end)
  {
    (void)start;
    (void)end;
  }
  virtual bool GetSamplePattern(TSamplePattern& pattern) const;
  virtual int ReservedQuery() const { return 0; }
  virtual TMarkerSequence* GetMediaMarkers() { return nullptr; }

private:
  TEventPublisher m_publisher;
  TAudioObject* m_document = nullptr;
};

// How a media without a view gets one: the user interface opens a view of the document (in the
// project, with the file placement) and answers whether it did. None is installed without a window.
using TMediaViewOpener = bool (*)(TAudioObject& document, int placement);
void SetMediaViewOpener(TMediaViewOpener opener);
TMediaViewOpener GetMediaViewOpener();

// The placeholder of a clip whose media is not open: titled "Empty", one day long, silent.
class TVoidMedia : public TAbstractMedia
{
public:
  TVoidMedia() = default;
  QString GetMediaTitle(int flags) const override;
  frame_t GetMediaLength(int sampleRate) const override { return frame_t(sampleRate) * 86400; }
  int ReadSamples(float** buffers, frame_t start, int frames, uint64_t channelMask, int format) override;
  int ReadSamplesAt(frame_t start, int frames, uint64_t channelMask, float** buffers, int offset) override;
};

// An audio range dropped on a montage.
struct TMediaRangeItem
{
  TAbstractMedia* media = nullptr;
  int64_t channelMask = -1;
  int64_t start = 0;
  int64_t end = -1;
  QString name;

  // The range is the whole media (start 0, end the last frame); lastFrame receives the last frame.
  bool IsWholeMedia(frame_t* lastFrame = nullptr) const;
};
