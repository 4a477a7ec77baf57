/*
 * Checks that wave templates, which join a sample pattern, a file format and an attach flag,
 * survive being stored in files. One test reads the delivered factory templates against a table of
 * expected values; the other writes its own files and reads them back. Both read through
 * ReadWaveTemplateFile, which is given the expected root name, refuses files that do not fit and
 * leaves the target as it was.
 */
#include "source/audiofile/TWaveTemplate.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAppSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// The factory folder is installed before the path is built, and again on each call, so installing
// has to bear repetition.
TFileName FactoryTemplateFile(QString const& name)
{
  InstallFactoryFolder();
  return TFileName(TFileName::GetFactoryPath(), QStringLiteral("Presets/Templates/Wave/") + name + ".aft");
}
} // namespace

// The five templates delivered in "Presets/Templates/Wave" of the factory folder.
TEST(TWaveTemplateTest, FactoryTemplatesReadBack)
{
  struct TCase
  {
    char const* name;
    int32_t channels;
    // The mask has one bit set per channel: 3 is binary 11 for two channels, 1 stands for one.
    uint64_t mask;
    int32_t flags;
    int32_t rate;
  };
  TCase const cases[] = {
      {"Stereo 44.1k 16 bit", 2, 3, 0x8105, 44100},        {"Mono 44.1k 16 bit", 1, 1, 0x8105, 44100},
      {"Stereo 44.1k 32 bit float", 2, 3, 0x40111, 44100}, {"Stereo 96k 24 bit", 2, 3, 0x20105, 96000},
      {"Stereo 96k 32 bit float", 2, 3, 0x40111, 96000},
  };
  // An empty name gives a path ending in "/.aft", whose folder part is the template folder itself.
  // A template added there needs a row in the table and a new number here.
  EXPECT_EQ(QDir(FactoryTemplateFile(QString()).GetPath().qString()).entryList({"*.aft"}, QDir::Files).size(),
            5);
  for (TCase const& test : cases)
  {
    TFileName const file = FactoryTemplateFile(QString::fromUtf8(test.name));
    TWaveTemplate templ;
    ASSERT_TRUE(ReadWaveTemplateFile(templ, file, "WaveTemplate", ETaggedMode)) << test.name;
    EXPECT_FALSE(templ.m_attachFormat) << test.name;
    EXPECT_EQ(templ.m_pattern.m_channelCount, test.channels) << test.name;
    EXPECT_EQ(templ.m_pattern.m_channelMask, test.mask) << test.name;
    EXPECT_EQ(templ.m_pattern.m_formatFlags, test.flags) << test.name;
    EXPECT_TRUE(templ.m_pattern.m_interleaved);
    EXPECT_EQ(templ.m_pattern.m_sampleRate, test.rate) << test.name;
    EXPECT_EQ(templ.m_format.m_fileType, EFileTypeWave) << test.name;
    // The rate is stored in the pattern and again in the format, and the two have to agree.
    EXPECT_EQ(templ.m_format.m_sampleRate, test.rate) << test.name;
  }
}

TEST(TWaveTemplateTest, TemplateFilesRoundTripAndRefuseOthers)
{
  QTemporaryDir folder;
  // The folder "sub" does not exist yet, so saving has to create it.
  TFileName const file(folder.filePath(QStringLiteral("sub/Six.aft")));
  TWaveTemplate templ;
  templ.m_pattern = TSamplePattern(EFormatInt24, 6, true, 48000);
  // New templates have this flag on, so a value lost on the way would show up as true.
  templ.m_attachFormat = false;
  templ.m_format = TAudioFileFormatConfig(templ.m_pattern, 0);
  ASSERT_TRUE(templ.SaveToFile(nullptr, 0, file));

  TWaveTemplate back;
  ASSERT_TRUE(ReadWaveTemplateFile(back, file, "WaveTemplate", ETaggedMode));
  EXPECT_FALSE(back.m_attachFormat);
  EXPECT_EQ(back.m_pattern.m_channelCount, 6);
  EXPECT_EQ(back.m_pattern.m_channelMask, templ.m_pattern.m_channelMask);
  EXPECT_EQ(back.m_pattern.m_formatFlags, EFormatInt24);
  EXPECT_EQ(back.m_pattern.m_sampleRate, 48000);
  EXPECT_EQ(back.m_format.Compare(templ.m_format), 0);
  EXPECT_EQ(back.m_format.m_channelMode, EChannelMultiChannel);
  {
    // Reads the file without the template class to pin down its key names. Because absent keys
    // silently keep their defaults, a renamed key would lose data in existing files without any
    // error.
    TTaggedInputStream in(ETaggedMode, file, EAutoDeleteItems, ENoException);
    ASSERT_TRUE(in.MoveDown("sta"));
    EXPECT_TRUE(in.ExistKey("of", 0, 0) && in.ExistKey("sp", 0, 0) && in.ExistKey("af", 0, 0));
    ASSERT_TRUE(in.MoveDown("sp"));
    EXPECT_TRUE(in.ExistKey("int", 0, 0));
  }

  // Another root, a missing file and bytes that are no tagged stream are refused, changing nothing.
  TWaveTemplate kept;
  TFileName const other(folder.filePath(QStringLiteral("other.aft")));
  {
    TTaggedOutputStream out(ETaggedMode, "SomethingElse", EAutoDeleteItems);
    // The content is a valid template and the root name alone is wrong. Its attach flag is off, so
    // anything read from it by mistake would show in the check on the kept object.
    templ.WriteContent(out, "sta");
    ASSERT_TRUE(out.SaveAs(other, false, false, false));
  }
  EXPECT_FALSE(ReadWaveTemplateFile(kept, other, "WaveTemplate", ETaggedMode));
  EXPECT_FALSE(
      ReadWaveTemplateFile(kept, TFileName(folder.filePath("none.aft")), "WaveTemplate", ETaggedMode));
  QFile junk(folder.filePath(QStringLiteral("junk.aft")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("RIFF junk that is not a template");
  // Closing writes out the buffered bytes before the file is read.
  junk.close();
  EXPECT_FALSE(ReadWaveTemplateFile(kept, TFileName(junk.fileName()), "WaveTemplate", ETaggedMode));
  EXPECT_TRUE(kept.m_attachFormat);
  EXPECT_EQ(kept.m_pattern, g_defaultPcmPattern);

  // Keys that are absent keep their values.
  TFileName const partial(folder.filePath(QStringLiteral("partial.aft")));
  {
    TTaggedOutputStream out(ETaggedMode, "WaveTemplate", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup group(out, "sta");
      // The one key written is the opposite of the default, which shows that it was read while the
      // pattern and format kept their initial values.
      out.SetValue(false, "of");
    }
    ASSERT_TRUE(out.SaveAs(partial, false, false, false));
  }
  TWaveTemplate fromPartial;
  ASSERT_TRUE(ReadWaveTemplateFile(fromPartial, partial, "WaveTemplate", ETaggedMode));
  EXPECT_FALSE(fromPartial.m_attachFormat);
  EXPECT_EQ(fromPartial.m_pattern, g_defaultPcmPattern);
  EXPECT_EQ(fromPartial.m_format.Compare(TAudioFileFormatConfig()), 0);

  // The kind name is also the root name that the reads above expect, so changing it would make
  // existing template files unreadable.
  EXPECT_STREQ(TWaveTemplateFactory::kKindName, "WaveTemplate");
  std::unique_ptr<TWaveTemplate> created(TWaveTemplateFactory().CreateEmpty());
  EXPECT_TRUE(created->m_attachFormat);
}
