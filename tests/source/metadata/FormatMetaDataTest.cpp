// The CD import's meta-data of a Wave output: the built-in template, a template preset file that
// changes the texts, and the cases that change nothing.
#include "source/metadata/FormatMetaData.h"

#include "core/files/TFileName.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TPseudoConfig.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/vorbiscomments/FileTags.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace
{
using TInfo = QMap<QByteArray, QByteArray>;

// Reads the INFO texts back out of a configuration's block as a map, so a comparison depends on
// ids and texts and not on the order of the entries in the chunk.
TInfo InfoOf(TAudioFileFormatConfig const& config)
{
  TInfo entries;
  ParseInfoList(FindMetaDataChunk(config.GetMetaData(), "LIST", "INFO"), entries);
  return entries;
}

// Starts from an empty block, so the result holds the one LIST chunk of type INFO and nothing
// else.
QByteArray InfoBlock(TInfo const& entries)
{
  QByteArray block;
  SetMetaDataChunk(BuildInfoList(entries), block, "LIST", "INFO");
  return block;
}

// Without entries SetMetaData is not called at all: the configuration then has no block, rather
// than a block with an empty INFO list.
TAudioFileFormatConfig WaveConfig(TInfo const& entries = {})
{
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = EFileTypeWave;
  if (!entries.isEmpty())
    config.SetMetaData(InfoBlock(entries));
  return config;
}

// There is no "genre" key here, so a template text of "%Genre%" finds no value.
TFormatMetaDataMap const kTrack = {
    {"title", QString::fromUtf8("Song \xC3\xA9")},
    {"performer", "Cy"},
    {"album", "Disc"},
    {"track", "2"},
    {"composer", "%Title%"}, // a value holding a code stays as it is
};
} // namespace

TEST(CdImportMetaData, TemplateDecidesTheInfoTexts)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileName const file(dir.filePath("CdImport.dat"));
  TFileName const missing(dir.filePath("none.dat"));
  // Saves through TPseudoConfig, so the file has the form a real preset has. The lambda must
  // return void, as ASSERT_TRUE leaves it with a plain return.
  auto writeTemplate = [&](TInfo const& entries)
  {
    TAudioFileFormatConfig owner = WaveConfig();
    TPseudoConfig preset(&owner, TPseudoConfig::EMetaData);
    preset.SetBlock(InfoBlock(entries));
    ASSERT_TRUE(preset.Save(file));
  };
  // Truncate matters because the cases share one file: a shorter text would otherwise keep the
  // tail of the template written before it.
  auto writeBytes = [&](QByteArray const& bytes)
  {
    QFile out(file.qString());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  };

  // "missing" is never created, and that selects the built-in template. The composer's value
  // "%Title%" has to arrive in IMUS unchanged, which shows that an inserted value is not expanded
  // a second time.
  struct
  {
    char const* name;
    std::function<void()> prepare;
    TFileName templateFile;
    TFormatMetaDataMap values;
    TInfo before;
    TInfo expected;
  } const cases[] = {
      {"built-in template: the nine entries, over what the block held",
       [] {},
       missing,
       kTrack,
       {{"INAM", "Old"}, {"ICOP", "Kept"}},
       {{"INAM", "Song \xC3\xA9"},
        {"IART", "Cy"},
        {"IMUS", "%Title%"},
        {"IPRD", "Disc"},
        {"ITRK", "2"},
        {"ICOP", "Kept"}}},
      {"template file: its text expanded, an absent key's entry left out",
       [&] {
         // With kTrack, "%Album% - %Title%" becomes "Disc - Song é", "%Genre%" has no value and
         // drops IGNR, and "Rip" holds no code and is taken as it is.
         writeTemplate({{"INAM", "%Album% - %Title%"}, {"IGNR", "%Genre%"}, {"ISFT", "Rip"}});
       },
       file,
       kTrack,
       {{"ICOP", "Kept"}},
       {{"INAM", "Disc - Song \xC3\xA9"}, {"ISFT", "Rip"}, {"ICOP", "Kept"}}},
      {"template file: the configuration's own text stays",
       [&] {
         // Here "Mine" wins over the template file's title, while the built-in template replaces
         // "Old" in the first case.
         writeTemplate({{"INAM", "%Title%"}});
       },
       file,
       kTrack,
       {{"INAM", "Mine"}},
       {{"INAM", "Mine"}}},
      {"damaged template: nothing",
       [&] { writeBytes(QByteArray("\x01\xff garbage", 10)); },
       file,
       kTrack,
       {{"ICOP", "Kept"}},
       {{"ICOP", "Kept"}}},
      {"empty title: nothing", [] {}, missing, {{"title", ""}, {"performer", "Cy"}}, {}, {}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.prepare();
    TAudioFileFormatConfig config = WaveConfig(c.before);
    QByteArray const blockBefore = config.GetMetaData();
    ApplyCdImportMetaData(config, c.values, c.templateFile);
    EXPECT_EQ(InfoOf(config), c.expected);
    // Equal maps could hide a rewritten block, so a case that changes nothing must also leave the
    // bytes identical.
    if (c.expected == c.before)
    {
      EXPECT_EQ(config.GetMetaData(), blockBefore);
    }
  }
}

TEST(CdImportMetaData, ATemplateCutInHalfAppliesNothing)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileName const file(dir.filePath("CdImport.dat"));
  TAudioFileFormatConfig owner = WaveConfig();
  TPseudoConfig preset(&owner, TPseudoConfig::EMetaData);
  preset.SetBlock(InfoBlock({{"INAM", "%Album% - %Title%"}}));
  ASSERT_TRUE(preset.Save(file));
  QFile in(file.qString());
  ASSERT_TRUE(in.open(QIODevice::ReadWrite));
  QByteArray const bytes = in.readAll();
  // At least 9 bytes leave at least 4 after halving, so the cut file is damaged and not empty.
  ASSERT_GT(bytes.size(), 8);
  in.resize(bytes.size() / 2);
  // Closed before the call, which opens the file by its name.
  in.close();
  TAudioFileFormatConfig config = WaveConfig({{"ICOP", "Kept"}});
  QByteArray const before = config.GetMetaData();
  ApplyCdImportMetaData(config, kTrack, file);
  EXPECT_EQ(config.GetMetaData(), before);
}

TEST(CdImportMetaData, OnlyWaveOutputsTakeTheCdText)
{
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = EFileTypeWave + 1;
  ApplyCdTextToOutputFormat(config, kTrack);
  EXPECT_TRUE(config.GetMetaData().isEmpty());
}

// A FLAC output takes the CD-Text through its module's tag operation, as Vorbis comments; a key the
// operation does not name is left out.
TEST(CdImportMetaData, AFlacOutputTakesTheCdTextAsComments)
{
  // Registered before the configuration is used, because the tags are written by the module's own
  // operation.
  RegisterFlacPlugin();
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = 33;
  ApplyCdTextToOutputFormat(config, kTrack);
  TTagStringSet<char16_t> const tags = TagStringSetOfBlock(config.GetMetaData());
  auto const text = [&](char16_t const* name)
  {
    TString<char16_t> const value = tags.GetStringFromTag(name);
    return QString::fromUtf16(value.c_str(), value.GetLength());
  };
  EXPECT_EQ(text(u"TITLE"), QString::fromUtf8("Song \xC3\xA9"));
  EXPECT_EQ(text(u"ALBUM"), QStringLiteral("Disc"));
  EXPECT_EQ(text(u"TRACKNUMBER"), QStringLiteral("2"));
  EXPECT_EQ(text(u"COMPOSER"), QStringLiteral("%Title%"));
  // Four of the five kTrack keys arrive; "performer" is the one left out.
  EXPECT_EQ(tags.GetCount(), 4);
  // The checks above are EXPECT and not ASSERT, so this clean-up is reached even after a mismatch.
  DestroyFioPlugins();
}
