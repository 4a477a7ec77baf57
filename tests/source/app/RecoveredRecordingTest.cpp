// The recovery of a lost recording through the hooks the program installs: the recording, opened as
// the headerless audio it was begun as, becomes a document in an audio file window; one that no window
// can show stays the log's, to be offered again.
#include "core/files/TFileName.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RecoveredRecordingTest, ARecordingOpensInAWindowOrStaysForTheNextStart)
{
  struct TCase
  {
    char const* what;
    int channels;
    bool opens;
  };
  TCase const cases[] = {
      {"stereo", 2, true},
      {"six channels", 6, false},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TAudioFileLogHooks const& hooks = GetAudioFileLogHooks();
  ASSERT_NE(hooks.askRecovery, nullptr);
  ASSERT_NE(hooks.openRecovered, nullptr);
  ASSERT_NE(hooks.adoptRecovered, nullptr);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    int64_t constexpr kFrames = 1000;
    QString const path = dir.filePath(QStringLiteral("lost%1.raw").arg(c.channels));
    {
      QFile raw(path);
      ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
      raw.write(QByteArray(int(kFrames) * c.channels * 2, '\x01'));
    }
    // Offscreen there is nobody to ask: the recording waits for the next start instead of a box that
    // nobody answers.
    EXPECT_EQ(hooks.askRecovery(TFileName(path)), ERecoveryCancel);
    TSamplePattern const pattern(MakeBitFormatFlags(16, 1), c.channels, true, 44100);
    TAudioFile* const file = hooks.openRecovered(TFileName(path), pattern, 0, kFrames);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(hooks.adoptRecovered(file, pattern), c.opens);
    TWave* recovered = nullptr;
    for (TDocument* document : GetProject().GetDocuments())
      if (auto* wave = qobject_cast<TWave*>(document); wave && wave->GetAudioFile(0) == file)
        recovered = wave;
    ASSERT_EQ(recovered != nullptr, c.opens);
    if (recovered)
    {
      EXPECT_EQ(recovered->GetLength(), kFrames);
      EXPECT_EQ(GetViewsOf(recovered).size(), 1);
      delete recovered;
    }
    else
      ReleaseAudioFileObject(file);
    DeleteAudioFilesMarkedForDeletion();
    EXPECT_FALSE(TAudioFile::IsListed(file));
    EXPECT_TRUE(QFile::exists(path)) << "the recording itself stays on disk";
  }
}
