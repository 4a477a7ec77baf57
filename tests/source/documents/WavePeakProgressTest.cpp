// The peak progress notice of the audio file layer reaches, through the handler the documents
// install, every open audio file document of the application's manager that uses the file: the
// fraction is stored, the views get hint 0 with the update flag, the media subscribers the value;
// a document of another file hears nothing.
#include "source/documents/WavePeakProgress.h"

#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/PeakProgressNotice.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/support/WaveFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct THeard
{
  int count = 0;
  long value = -1;
};

void Hear(int, long value, double, void*, void* user, TEventPublisher*, int)
{
  auto* heard = static_cast<THeard*>(user);
  ++heard->count;
  heard->value = value;
}

TWave* OpenManaged(QString const& path, TDocManager& manager)
{
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
  return file ? new TWave(file, TFileName(), true, TWaveMementoRef(), &manager) : nullptr;
}
} // namespace

TEST(WavePeakProgress, TheDocumentsOfTheFileStoreTheFractionAndTellTheirViewsAndMedia)
{
  EXPECT_EQ(GetPeakProgressHandler(), &NotifyWavesOfPeakProgress);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WriteSilentWave(folder.filePath("a.wav"), 1000);
  WriteSilentWave(folder.filePath("b.wav"), 1000);
  TDocManager manager;
  SetApplicationDocManager(&manager);
  std::unique_ptr<TWave> a(OpenManaged(folder.filePath("a.wav"), manager));
  std::unique_ptr<TWave> b(OpenManaged(folder.filePath("b.wav"), manager));
  ASSERT_TRUE(a && b);
  THeard mediaA, mediaB;
  a->GetMediaPublisher().Subscribe(nullptr, 0, &Hear, &mediaA);
  b->GetMediaPublisher().Subscribe(nullptr, 0, &Hear, &mediaB);
  QList<QList<qint64>> hints;
  QObject const listener; // goes before the hints it writes to
  QObject::connect(a.get(), &TDocument::SignalViewHint, &listener,
                   [&](int hint, qint64 first, qint64 second, QObject*) {
                     hints << QList<qint64>{hint, first, second};
                   });

  NotifyDocumentsOfPeakProgress(a->GetAudioFile(0), true, 0, 0.42);
  EXPECT_FLOAT_EQ(a->GetPeakProgress(), 0.42f);
  EXPECT_EQ(hints, (QList<QList<qint64>>{{0, 0, 1}}));
  EXPECT_EQ(mediaA.count, 1);
  EXPECT_EQ(mediaA.value, 0);
  EXPECT_FLOAT_EQ(b->GetPeakProgress(), 0.0f);
  EXPECT_EQ(mediaB.count, 0);

  // The end: the value 1, and the views told again.
  NotifyDocumentsOfPeakProgress(a->GetAudioFile(0), true, 1, 1.0);
  EXPECT_FLOAT_EQ(a->GetPeakProgress(), 1.0f);
  EXPECT_EQ(hints.size(), 2);
  EXPECT_EQ(mediaA.value, 1);

  // Without the application's manager nobody is told.
  SetApplicationDocManager(nullptr);
  NotifyDocumentsOfPeakProgress(a->GetAudioFile(0), true, 0, 0.5);
  EXPECT_FLOAT_EQ(a->GetPeakProgress(), 1.0f);
  a->GetMediaPublisher().Unsubscribe(0, &Hear, &mediaA);
  b->GetMediaPublisher().Unsubscribe(0, &Hear, &mediaB);
  // The files the documents held go with them, not with a later test.
  a.reset();
  b.reset();
  DeleteCondemnedAudioFiles();
}
