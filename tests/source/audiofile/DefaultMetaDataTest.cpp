// The default meta-data of a format: the user's default preset per file type, cached from the first
// call until the cache is emptied, also for several threads at once; and the new Wave file's chunks
// taking it.
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TPseudoConfig.h"

#include "support/TScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <thread>
#include <vector>

namespace
{
// Saves the block as the type's default preset; the destructor removes what it wrote.
struct TDefaultPreset
{
  TDefaultPreset(int32_t fileType, QByteArray const& block)
  {
    config.m_fileType = fileType;
    preset.UpdatePresetLocation();
    Save(block);
  }
  ~TDefaultPreset()
  {
    QFile::remove(QString(preset.GetRootFolder().qString() + QStringLiteral("/.Default.dat")));
    ClearDefaultMetaDataCache();
  }
  void Save(QByteArray const& block)
  {
    preset.SetBlock(block);
    ASSERT_TRUE(preset.SaveExplicitDefault(nullptr));
  }
  TAudioFileFormatConfig config;
  TPseudoConfig preset{&config, TPseudoConfig::EMetaData};
};

QByteArray Title(char const* text)
{
  return MakeMetaDataChunk(MakeMetaDataChunk(QByteArray(text) + '\0', "INAM"), "LIST", "INFO");
}
} // namespace

TEST(DefaultMetaDataTest, EachTypeHasItsOwnDefaultCachedUntilTheCacheIsEmptied)
{
  // Presets of its own: tests run side by side, and the user's presets stay untouched.
  TScopedConfigHome const settings;
  ClearDefaultMetaDataCache();
  TDefaultPreset wave(EFileTypeWave, Title("wave"));
  TDefaultPreset aiff(EFileTypeAiff, Title("aiff"));
  EXPECT_EQ(GetDefaultMetaDataForFormat(wave.config), Title("wave"));
  EXPECT_EQ(GetDefaultMetaDataForFormat(aiff.config), Title("aiff"));

  wave.Save(Title("newer"));
  EXPECT_EQ(GetDefaultMetaDataForFormat(wave.config), Title("wave"));
  ClearDefaultMetaDataCache();
  EXPECT_EQ(GetDefaultMetaDataForFormat(wave.config), Title("newer"));

  TPseudoConfig loaded(&wave.config, TPseudoConfig::EMetaData);
  loaded.SetBlock({});
  ASSERT_TRUE(loaded.LoadExplicitDefault());
  EXPECT_EQ(loaded.GetBlock(), Title("newer"));
}

TEST(DefaultMetaDataTest, ThreadsReadingWhileTheCacheIsEmptiedAllGetTheDefault)
{
  // Presets of its own: tests run side by side, and the user's presets stay untouched.
  TScopedConfigHome const settings;
  ClearDefaultMetaDataCache();
  TDefaultPreset wave(EFileTypeWave, Title("shared"));
  std::vector<std::thread> readers;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    readers.emplace_back(
        [&, t]
        {
          for (int i = 0; i < 50; ++i)
            wrong[size_t(t)] += GetDefaultMetaDataForFormat(wave.config) != Title("shared");
        });
  for (int i = 0; i < 50; ++i)
    ClearDefaultMetaDataCache();
  for (std::thread& reader : readers)
    reader.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

TEST(DefaultMetaDataTest, NewWaveFilesWithoutMetaDataGetTheDefault)
{
  // Presets of its own: tests run side by side, and the user's presets stay untouched.
  TScopedConfigHome const settings;
  ClearDefaultMetaDataCache();
  TDefaultPreset wave(EFileTypeWave, Title("default"));
  struct TCase
  {
    char const* name;
    int mode;
    bool apply;
    QByteArray block;
    QByteArray expected;
  };
  TCase const cases[] = {{"empty block takes the default", 3, true, {}, Title("default")},
                         {"a block of its own stays", 3, true, Title("own"), Title("own")},
                         {"mode 1 takes none", 1, true, {}, {}},
                         {"not asked for", 3, false, {}, {}}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAudioFileFormatConfig config;
    config.m_fileType = EFileTypeWave;
    config.m_metaDataMode = c.mode;
    config.SetMetaData(c.block);
    TMetaDataChunkList header, other;
    PrepareWaveMetaDataChunks(config, header, other, nullptr, c.apply, QByteArray());
    EXPECT_EQ(config.GetMetaData(), c.expected);
  }
}
