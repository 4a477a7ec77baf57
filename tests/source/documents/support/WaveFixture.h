// A fixture for audio file documents without a window: the fake segment factory installed, audio
// file objects of a pattern and length, and a fake editor view that records what the document asks
// of it and every hint the document sends.
#pragma once

#include "platform/ambrel/ViewList.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"
#include "source/documents/support/FakeSegments.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TFakeView : public QObject, public IAudioEditorPane
{
public:
  explicit TFakeView(TWave& document)
  {
    AddToViewList(this, &document);
    QObject::connect(&document, &TDocument::SignalViewHint, this,
                     [this](int hint, qint64 a, qint64 b, QObject*)
                     { hints << QStringLiteral("%1 %2 %3").arg(hint).arg(a).arg(b); });
  }
  ~TFakeView() override { RemoveFromViewList(this); }

  void EnsureFrameVisible(frame_t frame, int mode) override
  {
    calls << QStringLiteral("visible %1 %2").arg(frame).arg(mode);
  }
  void ScrollToFrame(frame_t frame, bool forced) override
  {
    calls << QStringLiteral("scroll %1 %2").arg(frame).arg(forced);
  }
  frame_t PixelsToFrames(int pixels) const override { return frame_t(pixels) * 10; }
  bool IsViewVisible() const override { return visible; }
  frame_t TakePendingScrollFrame() override
  {
    frame_t const frame = pendingScroll;
    pendingScroll = -1;
    return frame;
  }
  void MoveCursorRemotely(int direction, int mode, double magnitude) override
  {
    calls << QStringLiteral("remote %1 %2 %3").arg(direction).arg(mode).arg(magnitude);
  }
  TTimeRulerFormat GetTimeRulerFormat() const override
  {
    TTimeRulerFormat format;
    format.timeFormat = 7;
    return format;
  }
  QString FormatPosition(frame_t frame) const override { return QStringLiteral("@%1").arg(frame); }
  QByteArray GetViewMemento() const override { return QByteArray("view state"); }

  QStringList hints;
  QStringList calls;
  bool visible = true;
  frame_t pendingScroll = -1;
};

class WaveFixture : public ::testing::Test
{
protected:
  WaveFixture() : previousFactory(GetSegmentFactory()) { SetSegmentFactory(&factory); }
  ~WaveFixture() override
  {
    documents.clear();
    // Unused audio file objects are condemned and deleted on the main thread, as the application does.
    for (TAudioFile* file : files)
      ReleaseAudioFileObject(file);
    DeleteAudioFilesMarkedForDeletion();
    SetSegmentFactory(previousFactory);
  }

  // An audio file object of the pattern (stereo 16 bit 44100 Hz unless given) and length.
  TAudioFile* NewFile(frame_t frames, int channels = 2, int rate = 44100)
  {
    auto* file = new TAudioFile();
    static_cast<TSamplePattern&>(*file) = TSamplePattern(EFormatInt16, channels, true, rate);
    file->SetLength(frames);
    files.push_back(file);
    return file;
  }

  TWave& NewWave(frame_t frames, int channels = 2, int rate = 44100)
  {
    documents.push_back(std::make_unique<TWave>(NewFile(frames, channels, rate)));
    return *documents.back();
  }

  IAudioFileSegmentFactory* previousFactory;
  TFakeSegmentFactory factory;
  std::vector<TAudioFile*> files;
  std::vector<std::unique_ptr<TWave>> documents;
};
