/*
 * Saves presets to files and reads them back through a preset class that holds one number, and
 * checks that a failed load or save leaves the old state in place. The classes derived from it
 * override single hooks for raw bytes, the last-used name and the title, while saving and loading
 * stay with the base class. The fixture points XDG_CONFIG_HOME at a temporary folder before a test
 * asks for a path, so the preset folders come out below it, and restores the variable afterwards.
 * One test without the fixture covers a table model's theme colour.
 */
#include "platform/ambrel/TAbstractPreset.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TTableModel.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A preset of one number.
class TNumberPreset : public TAbstractPreset
{
public:
  TNumberPreset() : TAbstractPreset("Number", "Presets/Number", false, nullptr) {}
  // Tells only equal (0) from different (1) and gives no order. A preset of another class fails
  // the cast and counts as different.
  int Compare(TAbstractPreset const& other) const override
  {
    auto const* preset = dynamic_cast<TNumberPreset const*>(&other);
    return preset && preset->value == value ? 0 : 1;
  }
  TAbstractPreset* Clone() const override { return new TNumberPreset(*this); }
  TAbstractPreset* CreateDefault() const override { return new TNumberPreset(); }
  // The group stays open until the end of the function, so the base state and the number both land
  // inside it. RestoreState has to use the same tag, index and key, and reads in the same order.
  void WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const override
  {
    TTaggedOutputStream::TScopedGroup group(stream, tag, index);
    WriteBaseState(stream);
    stream.SetValue(value, "val");
  }
  bool RestoreState(TTaggedInputStream& stream, long, char const* tag, int index) override
  {
    TTaggedInputStream::TScopedGroup group(stream, tag, index);
    // Leaves before anything is assigned, so a stream without this group does not alter the
    // preset.
    if (!group.Exists())
      return false;
    RestoreBaseState(stream);
    value = stream.GetValue(value, "val");
    return true;
  }
  QString ContentsToTitle() const override { return QString::number(value); }

  int value = 0;
};

class TAbstractPresetTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_home.isValid());
    m_savedHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedHome); }

  QTemporaryDir m_home;
  QByteArray m_savedHome;
};
} // namespace

TEST_F(TAbstractPresetTest, SavesLoadsAndNamesPresets)
{
  TNumberPreset preset;
  preset.value = 42;
  // The preset has no file and no name yet, so the title is made from its contents.
  EXPECT_EQ(preset.GetTitle(), QStringLiteral("42"));
  TFileName const file = preset.AbsoluteFileNameFromRelative(QStringLiteral("Sub/Answer.dat"));
  EXPECT_EQ(file.qString(), m_home.path() + QStringLiteral("/varnelo/Presets/Number/Sub/Answer.dat"));
  // The mark leads to a different root than the user's folder, so only the end of the path is
  // compared.
  EXPECT_TRUE(preset.AbsoluteFileNameFromRelative(QStringLiteral("%factory%/F.dat"))
                  .qString()
                  .endsWith(QStringLiteral("Presets/Number/F.dat")));
  // Nothing in the test creates the folder Sub, so saving has to work without it being there.
  ASSERT_TRUE(preset.Save(file));

  TNumberPreset loaded;
  ASSERT_TRUE(loaded.Load(file, true, 1, false));
  EXPECT_EQ(loaded.value, 42);
  EXPECT_EQ(loaded.ComputeTitle(), QStringLiteral("Answer"));
  EXPECT_EQ(loaded.GetFileName().qString(), file.qString());
  loaded.ReleaseOriginalPreset();
  EXPECT_TRUE(loaded.GetFileName().IsEmpty());
  // The second argument becomes the title and the third the folder, and this title goes before the
  // one made from the contents.
  loaded.ResetFully("Number", QStringLiteral("enc_wav"), QStringLiteral("Presets/Other"));
  EXPECT_EQ(loaded.GetTitle(), QStringLiteral("enc_wav"));
  EXPECT_EQ(loaded.GetFolder(), QStringLiteral("Presets/Other"));

  // A file of another kind or no tagged stream at all leaves the preset as it was.
  TFileName const foreign(m_home.filePath(QStringLiteral("foreign.dat")));
  {
    // The section is written properly and only the kind in the stream's header differs, so the
    // refusal below has to come from the kind and not from missing data.
    TTaggedOutputStream out(ETaggedMode, "Other", EAutoDeleteItems);
    preset.WriteState(out, 0, TAbstractPreset::kFileSection, 0);
    ASSERT_TRUE(out.SaveAs(foreign, false, false, false));
  }
  TNumberPreset kept;
  kept.value = 7;
  EXPECT_FALSE(kept.Load(foreign, true, 1, false));
  QFile junk(m_home.filePath(QStringLiteral("junk.dat")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();
  EXPECT_FALSE(kept.Load(TFileName(junk.fileName()), true, 1, false));
  EXPECT_FALSE(kept.Load(TFileName(m_home.filePath(QStringLiteral("none.dat"))), true, 1, false));
  EXPECT_EQ(kept.value, 7);
  // The failed loads must not leave a file name behind either, as the title would then be taken
  // from it.
  EXPECT_TRUE(kept.ComputeTitle().isEmpty());
}

// A preset kept as the plug-in's own bytes, saved onto a disk without room: the old file stays.
class TRawPreset : public TNumberPreset
{
public:
  // Makes Save write the bytes of GetRawContent as they are, without a tagged stream around them.
  bool UsesRawContent() const override { return true; }
  bool GetRawContent(QByteArray& out) const override
  {
    out = bytes;
    return true;
  }
  QByteArray bytes;
};

TEST_F(TAbstractPresetTest, ARawPresetThatDoesNotFitLeavesTheOldFile)
{
  TSmallTmpfs const disk(m_home.filePath(QStringLiteral("small")), QStringLiteral("64k"));
  if (!disk.IsMounted())
    GTEST_SKIP() << "no small disk: " << disk.GetError().toStdString();
  TFileName const file(disk.GetPath() + QStringLiteral("/Warm.vstpreset"));
  TRawPreset preset;
  preset.bytes = QByteArray(1000, 'a');
  ASSERT_TRUE(preset.Save(file));
  // The disk filled up by another file: the new bytes are few, but no block is left for them.
  QFile filler(disk.GetPath() + QStringLiteral("/filler"));
  // Unbuffered, so each write reaches the disk and a short count shows that it is full. With a
  // buffer the loop could go on after the last block was taken.
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  while (filler.write(QByteArray(4096, 'f')) == 4096)
    ;
  filler.close();
  // The old file could hold 2000 bytes within the block it already occupies. The save has to fail
  // all the same, because the new bytes are first written beside the old file, where no room is
  // left.
  preset.bytes = QByteArray(2000, 'b');
  EXPECT_FALSE(preset.Save(file));
  QFile saved(file.qString());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray(1000, 'a'));
  // Exactly these two names: the failed save must not leave a partial file behind.
  EXPECT_EQ(QDir(disk.GetPath()).entryList(QDir::Files),
            (QStringList{QStringLiteral("filler"), QStringLiteral("Warm.vstpreset")}));
}

TEST(TTableModelTest, RemoveRowRoleAndFactoryColour)
{
  EXPECT_EQ(TTableModel::kRemoveRowRole, 274);
  EXPECT_TRUE(TTableModel::ThemeTextColor(3).isValid());
  // The provider is shared by all table models, so it is taken away again at the end; otherwise
  // later tests would see this colour.
  TTableModel::SetThemeTextColorProvider([](int) { return QColor(1, 2, 3); });
  EXPECT_EQ(TTableModel::ThemeTextColor(3), QColor(1, 2, 3));
  TTableModel::SetThemeTextColorProvider(nullptr);
}

// The hooks a preset class may answer itself: the hidden last-used name that LoadLastUsed and
// SaveAsLastUsed go through, and the title GetTitle takes first.
class TNamedNumberPreset : public TNumberPreset
{
public:
  QString GetLastUsedHiddenName() const override { return QStringLiteral(".Current.dat"); }
  QString ComputeTitle() const override { return QStringLiteral("Named"); }
};

TEST_F(TAbstractPresetTest, TheLastUsedNameAndTheTitleComeFromTheClassHooks)
{
  TNumberPreset plain;
  EXPECT_EQ(plain.GetLastUsedHiddenName(), QStringLiteral(".LastUsed.dat"));
  EXPECT_FALSE(plain.IsChangedForSaving());
  plain.value = 3;
  ASSERT_TRUE(plain.SaveAsLastUsed(nullptr));
  EXPECT_TRUE(QFile::exists(plain.GetRootFolder().qString() + QStringLiteral("/.LastUsed.dat")));

  TNamedNumberPreset named;
  named.value = 5;
  EXPECT_EQ(named.GetTitle(), QStringLiteral("Named"));
  ASSERT_TRUE(named.SaveAsLastUsed(nullptr));
  QString const own = named.GetRootFolder().qString() + QStringLiteral("/.Current.dat");
  ASSERT_TRUE(QFile::exists(own));
  TNamedNumberPreset read;
  ASSERT_TRUE(read.LoadLastUsed(false));
  // Both classes use the same folder, where the plain preset's file with 3 still lies, so reading
  // the wrong file would give 3 and not 5.
  EXPECT_EQ(read.value, 5) << "the class's own hidden file, not the base's";
  ASSERT_TRUE(QFile::remove(own));
  // The plain preset's file is still there, and loading must fail without falling back on it.
  EXPECT_FALSE(read.LoadLastUsed(false));
}
