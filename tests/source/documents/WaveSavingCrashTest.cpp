// A save in place killed at each of its steps: the document's name never goes without a whole file,
// and the next start leaves exactly that file, putting nothing to the user as a lost recording.
// The kill is a real one: the save runs in a child process that ends with _exit at the step.
#include "source/documents/WaveSaving.h"

#include "../audiofile/WaveTestSupport.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kFrames = 40000;
constexpr int kKilled = 7;
char const* const kFolderVariable = "VARNELO_SAVE_CRASH_FOLDER";

int s_killStep = 0;

std::vector<short> ReadSamples(QString const& path)
{
  SF_INFO info{};
  SNDFILE* const file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!file)
    return {};
  std::vector<short> samples(size_t(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

std::vector<short> Original()
{
  std::vector<short> samples(kFrames * 2);
  for (int i = 0; i < kFrames * 2; ++i)
    samples[size_t(i)] = short((i * 13) % 30000 - 15000);
  return samples;
}

class WaveSavingCrashTest : public ::testing::TestWithParam<int>
{
protected:
  void SetUp() override
  {
    // The child process runs the test again from its start: it finds the parent's folder.
    m_path = qEnvironmentVariable(kFolderVariable);
    if (m_path.isEmpty())
    {
      m_folder = std::make_unique<QTemporaryDir>();
      ASSERT_TRUE(m_folder->isValid());
      m_path = m_folder->path();
      qputenv(kFolderVariable, m_path.toUtf8());
    }
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QDir(m_path).filePath("config").toUtf8());
    name = TFileName(QDir(m_path).filePath("take.wav"));
  }
  void TearDown() override
  {
    EndAudioFileLog();
    InstallAudioFileLogHooks(TAudioFileLogHooks());
    TFile::SetFileOperationHook(nullptr);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    if (m_folder)
      qunsetenv(kFolderVariable);
  }

  // The child: opens the file, edits it and saves it in place, dying at the step.
  [[noreturn]] void SaveAndDie(int step)
  {
    LoadAudioFileLog();
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(name, &isNew, false, true);
    if (!file)
      _exit(1);
    TWave document(file, TFileName(), true, TWaveMementoRef());
    file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr);
    document.Lock();
    for (TVirtualWave& channel : document.GetChannels())
      channel.ReplaceWithSilence(0, kFrames - 1);
    document.Unlock();
    document._SetChangedStatus(true);
    s_killStep = step;
    SetReplaceStepHook(
        [](int current)
        {
          if (current == s_killStep)
            _exit(kKilled);
        });
    auto format = QSharedPointer<TAudioFileFormatConfig>::create();
    format->m_fileType = format->m_formatKind = EFileTypeWave;
    format->m_resolution = 16;
    format->m_channelMode = EChannelMatchInput;
    TFileName target = name;
    TSaveMode mode(1);
    // Step 0: killed while the new file is half written.
    auto progress = [](void*, int, int, double fraction)
    {
      if (s_killStep == 0 && fraction >= 0.5)
        _exit(kKilled);
      return true;
    };
    SaveAudioDocument(document, nullptr, format, target, mode, progress, nullptr, false);
    _exit(0);
  }

  std::unique_ptr<QTemporaryDir> m_folder;
  QString m_path;
  QByteArray m_oldConfig;
  TFileName name;
};
} // namespace

TEST_P(WaveSavingCrashTest, TheNameAlwaysHoldsAWholeFileAndTheNextStartTidiesUp)
{
  int const step = GetParam();
  if (m_folder)
  {
    TSamplePattern const pattern = MakePattern(EFormatInt16, 2);
    std::vector<short> const samples = Original();
    WriteTestWave(name.qString(), pattern,
                  QByteArray(reinterpret_cast<char const*>(samples.data()), int(samples.size() * 2)));
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SaveAndDie(step), ::testing::ExitedWithCode(kKilled), "");

  // Killed before the new file took the name: the old one is there, whole; after: the new one.
  std::vector<short> const expected =
      step >= EReplaceTakeFile ? std::vector<short>(kFrames * 2, 0) : Original();
  EXPECT_EQ(ReadSamples(name.qString()), expected);

  // The next start asks nothing and leaves the file, its peak file at most, and its own folder.
  static int s_asked;
  s_asked = 0;
  TAudioFileLogHooks hooks;
  hooks.askRecovery = [](TFileName const&)
  {
    ++s_asked;
    return ERecoveryCancel;
  };
  InstallAudioFileLogHooks(hooks);
  LoadAudioFileLog();
  RecoverLostRecordings();
  EXPECT_EQ(s_asked, 0);
  QStringList files = QDir(m_path).entryList(QDir::Files);
  files.removeAll("take.wav.gpk");
  EXPECT_EQ(files, QStringList() << "take.wav") << files.join(" ").toStdString();
  EXPECT_EQ(ReadSamples(name.qString()), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, WaveSavingCrashTest,
                         ::testing::Values(0, EReplaceMoveAside, EReplaceBackUpDestination,
                                           EReplaceRenameIntoPlace, EReplaceTakeFile));
