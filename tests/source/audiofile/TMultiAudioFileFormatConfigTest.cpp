/*
 * Exercises lists of output-format presets, the set that pairs such a list with a single format,
 * the table model that edits the list, and the views that present a format's encoder and meta-data
 * bytes as presets. The fixture first points the settings root at a temporary folder and saves two
 * format presets there; entries then refer to them by relative name, and sets load them to derive
 * formats and output names. Stored forms pass through tagged streams in memory, and a list also
 * through a preset file. The environment variable and the codec registry are shared by the whole
 * process, so the tests put both back.
 */
#include "source/audiofile/TMultiAudioFileFormatConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/audiofile/TPseudoConfig.h"

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Output-format presets in a settings root of the test's own.
class MultiFormatTest : public testing::Test
{
protected:
  // The variable is redirected before the presets are saved, so that their relative names resolve
  // inside the temporary folder and not in the user's own settings.
  void SetUp() override
  {
    ASSERT_TRUE(m_home.isValid());
    m_savedHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    SavePreset("Stereo.dat", 3, 6, "wav");
    SavePreset("Aiff.dat", 4, 6, "aif");
  }
  // The variable belongs to the process, and the temporary folder is deleted with the fixture, so
  // later tests must not be left pointing at it.
  void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedHome); }

  // An assertion that fails here ends this helper alone; SetUp would still go on to the next
  // preset.
  static void SavePreset(QString const& name, int32_t type, int32_t mode, char const*)
  {
    TAudioFileFormatConfig format;
    format.m_fileType = format.m_formatKind = type;
    format.m_channelMode = mode;
    // With both match flags off, a preset keeps its own mode and 48000 Hz whatever source it is
    // matched to. The matching tests depend on this.
    format.m_matchChannels = false;
    format.m_sampleRate = 48000;
    format.m_matchSampleRate = false;
    format.Refresh();
    ASSERT_TRUE(format.Save(format.AbsoluteFileNameFromRelative(name)));
  }
  // The defaults describe an active entry that writes straight into the output folder with no
  // suffix, so "Aiff.dat" alone turns take.mp3 into take.aif.
  static TMultiAudioFileFormatEntry Entry(QString const& preset, QString const& subfolder = QString(),
                                          QString const& suffix = QString(), bool active = true)
  {
    TMultiAudioFileFormatEntry entry;
    entry.presetFile = preset;
    entry.subfolder = subfolder;
    entry.suffix = suffix;
    entry.active = active;
    return entry;
  }
  // Building a set from a list also switches it to using that list; assigning the list to the
  // multi member of a default set does not.
  static TAudioFileFormatSet Set(std::initializer_list<TMultiAudioFileFormatEntry> entries)
  {
    TMultiAudioFileFormatConfig list;
    for (TMultiAudioFileFormatEntry const& entry : entries)
      list.AppendEntry(entry);
    return TAudioFileFormatSet(list);
  }

  // Removes the folder when the fixture is destroyed, which is after TearDown has run.
  QTemporaryDir m_home;
  QByteArray m_savedHome;
};
} // namespace

TEST_F(MultiFormatTest, StoredFormKeepsSubfoldersInside)
{
  TMultiAudioFileFormatConfig list;
  list.AppendEntry(Entry("Stereo.dat", "mix", "_st"));
  // The inactive flag is worth storing here because an entry without a stored flag reads back as
  // active, so a lost key would show.
  list.AppendEntry(Entry("Aiff.dat", QString(), QString(), false));
  list.m_multicoreRendering = false;
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TTaggedOutputStream out(mode, "Test", EAutoDeleteItems);
    list.WriteState(out, 0, "mfl", 0);
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TMultiAudioFileFormatConfig back;
    ASSERT_TRUE(back.RestoreState(in, 0, "mfl", 0));
    EXPECT_EQ(back.Compare(list), 0) << mode;
    // Checked on its own, so that the result does not rest on Compare taking the flag into
    // account.
    EXPECT_FALSE(back.GetEntry(1)->active);
  }

  // Subfolders of a shared preset that point outside the output folder are made relative.
  struct TCase
  {
    char const* stored;
    char const* kept;
  };
  // Parent parts are dropped, not resolved: "a/../../b" keeps both a and b, where resolving it
  // would lose the a. A leading slash goes too, a backslash counts as a separator, and a lone ".."
  // leaves an empty subfolder.
  TCase const cases[] = {
      {"../x", "x"}, {"/abs", "abs"}, {"a/../../b", "a/b"}, {"..", ""}, {"a\\..\\b", "a/b"}};
  for (TCase const& test : cases)
  {
    TTaggedOutputStream out(ETaggedMode, "Test", EAutoDeleteItems);
    {
      // The stream is written key by key so that the raw path reaches RestoreState unaltered. The
      // groups close in reverse order at the end of this block, before the bytes are taken.
      TTaggedOutputStream::TScopedGroup group(out, "mfl");
      TTaggedOutputStream::TScopedGroup formats(out, "fmt");
      out.SetValue(1, "cnt");
      TTaggedOutputStream::TScopedGroup item(out, "itm", 0);
      out.SetValue(QStringLiteral("Stereo.dat"), "pfn");
      out.SetValue(QString::fromUtf8(test.stored), "sfd");
      out.SetValue(QStringLiteral("../up"), "suf");
    }
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TMultiAudioFileFormatConfig back;
    ASSERT_TRUE(back.RestoreState(in, 0, "mfl", 0));
    ASSERT_EQ(back.GetEntryCount(), 1);
    EXPECT_EQ(back.GetEntry(0)->subfolder, QString::fromUtf8(test.kept)) << test.stored;
    // No active flag was written above, so this also fixes that a missing flag means active.
    EXPECT_TRUE(back.GetEntry(0)->active);
    // A slash in the suffix would split the file name and start another folder.
    EXPECT_FALSE(back.GetEntry(0)->suffix.contains('/'));
    TAudioFileFormatSet set(back);
    QString const name = set.GetOutputFileName(QStringLiteral("/out/take.wav"), 0);
    EXPECT_TRUE(name.startsWith(QStringLiteral("/out/"))) << name.toStdString();
    EXPECT_FALSE(name.contains(QStringLiteral("../"))) << name.toStdString();
  }

  // The same holds for an entry set directly.
  TAudioFileFormatSet direct = Set({Entry("Stereo.dat", "../../etc", "/x")});
  // The parent parts vanish and leave etc, and the slash in "/x" becomes a dash, so take, -x and
  // .wav are joined inside /out/etc.
  EXPECT_EQ(direct.GetOutputFileName(QStringLiteral("/out/take.wav"), 0),
            QStringLiteral("/out/etc/take-x.wav"));
}

TEST_F(MultiFormatTest, OutputNamesExtensionsAndConflicts)
{
  // The third preset is never saved. Its entry still counts as a format and as active, although
  // nothing can be loaded for it.
  TAudioFileFormatSet set = Set({Entry("Stereo.dat", "wave", "_w"), Entry("Aiff.dat"), Entry("Missing.dat")});
  EXPECT_EQ(set.GetFormatCount(), 3);
  EXPECT_EQ(set.CountActiveFormats(), 3);
  // The extension of the given name is replaced by that of the preset, and the suffix goes before
  // it: take, _w, .wav.
  EXPECT_EQ(set.GetOutputFileName(QStringLiteral("/out/take.mp3"), 0),
            QStringLiteral("/out/wave/take_w.wav"));
  EXPECT_EQ(set.GetOutputFileName(QStringLiteral("/out/take.mp3"), 1), QStringLiteral("/out/take.aif"));
  // Without a loadable preset there is no extension to apply, so the given one stays.
  EXPECT_EQ(set.GetOutputFileName(QStringLiteral("/out/take.mp3"), 2), QStringLiteral("/out/take.mp3"));
  bool failed = false;
  EXPECT_EQ(set.GetFormat(2, &failed), nullptr);
  EXPECT_TRUE(failed);
  // The flag is still true from the call before, so this shows that a successful call resets it.
  ASSERT_NE(set.GetFormat(1, &failed), nullptr);
  EXPECT_FALSE(failed);
  EXPECT_EQ(set.GetFormat(1)->m_fileType, 4);
  EXPECT_EQ(set.GetCommonExtension(), "wav");
  // A single loadable preset decides the extension; when none can be loaded the answer falls back
  // to wav.
  EXPECT_EQ(Set({Entry("Aiff.dat")}).GetCommonExtension(), "aif");
  EXPECT_EQ(Set({Entry("Missing.dat")}).GetCommonExtension(), "wav");
  // Both saved presets use 48000 Hz, and the entry that cannot be loaded does not spoil their
  // agreement.
  EXPECT_EQ(set.multi.GetCommonSampleRate(), 48000);

  // False means that two active entries would write the same file. A different suffix resolves the
  // clash, and so does switching one entry off.
  EXPECT_FALSE(Set({Entry("Stereo.dat"), Entry("Stereo.dat")}).CheckForSameNames(true));
  EXPECT_TRUE(Set({Entry("Stereo.dat"), Entry("Stereo.dat", QString(), "_2")}).CheckForSameNames(false));
  EXPECT_TRUE(
      Set({Entry("Stereo.dat"), Entry("Stereo.dat", QString(), QString(), false)}).CheckForSameNames(false));
  // Neither preset exists, so both entries would keep the given name unchanged, and that counts as
  // a clash too.
  EXPECT_FALSE(Set({Entry("Gone.dat"), Entry("Lost.dat")}).CheckForSameNames(false));

  // Holding a list is not the same as using it: this set still answers from its single format,
  // with one output and the wav extension, despite the three entries.
  TAudioFileFormatSet single;
  single.multi = set.multi;
  EXPECT_EQ(single.GetFormatCount(), 1);
  EXPECT_EQ(single.CountActiveFormats(), 1);
  EXPECT_TRUE(single.UsesMulticoreRendering());
  EXPECT_TRUE(single.CheckForSameNames(false));
  EXPECT_EQ(single.GetOutputFileName(QStringLiteral("/out/take.mp3"), 0), QStringLiteral("/out/take.wav"));

  // Through the dialog's reference and back.
  TMultiAudioFileFormatRef ref(set);
  // The reference points at the set's own single format, so the set has to outlive it.
  EXPECT_EQ(ref.config, &set.single);
  EXPECT_TRUE(ref.useMulti && ref.multiOffered);
  TAudioFileFormatSet fromRef;
  fromRef = ref;
  EXPECT_TRUE(fromRef.useMulti);
  EXPECT_EQ(fromRef.multi.Compare(set.multi), 0);

  // The set's stored form.
  set.single.m_channelMode = 10;
  TTaggedOutputStream out(ETaggedMode, "Test", EAutoDeleteItems);
  set.WriteState(out, 0, "set", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TAudioFileFormatSet back;
  ASSERT_TRUE(back.RestoreState(in, 0, "set", 0));
  EXPECT_TRUE(back.useMulti);
  EXPECT_EQ(back.single.m_channelMode, 10);
  EXPECT_EQ(back.multi.GetEntryCount(), 3);
}

TEST_F(MultiFormatTest, PresetSavedReloadedAndMatchedToSources)
{
  TAudioFileFormatSet set = Set({Entry("Stereo.dat", QString(), "_a"), Entry("Aiff.dat", "aiff")});
  struct TCase
  {
    int32_t channels;
    int32_t mode;
  };
  // The presets fix their channel mode; a matching set follows the source.
  TAudioFileFormatSet matching = Set({Entry("Stereo.dat", QString(), "_a"), Entry("Aiff.dat", "aiff")});
  // GetFormat hands out the set's own loaded format, so the flag changes in memory while the
  // preset files and the other set keep it off.
  for (int i = 0; i < 2; ++i)
    matching.GetFormat(i)->m_matchChannels = true;
  TCase const cases[] = {{1, 3}, {2, 6}, {6, 9}};
  for (TCase const& test : cases)
  {
    // Each case starts from a fresh copy, so no match builds on the one before. The copy has to
    // carry the altered formats along; reading the files again would bring back the fixed mode 6.
    TAudioFileFormatSet copy = matching;
    copy.MatchSamplePattern(nullptr, test.channels, 44100, EFormatInt24);
    for (int i = 0; i < 2; ++i)
    {
      TAudioFileFormatConfig* format = copy.GetFormat(i);
      EXPECT_EQ(format->m_channelMode, test.mode) << test.channels;
      // More than two source channels are passed through, so 6 stays 6; below that the mode
      // decides, with mode 3 giving one channel and mode 6 giving two.
      EXPECT_EQ(format->GetSamplePattern(test.channels).m_channelCount, test.channels > 2 ? test.channels
                                                                        : test.mode == 3  ? 1
                                                                                          : 2);
      // The source runs at 44100 Hz, but rate matching is still off in the presets, so their own
      // rate stays.
      EXPECT_EQ(format->m_sampleRate, 48000);
    }
  }
  TAudioFileFormatSet fixed = set;
  // The six-channel source leaves the formats at mode 6, which the descriptions below show as
  // Stereo.
  fixed.MatchSamplePattern(nullptr, 6, 44100, EFormatInt24);
  EXPECT_EQ(fixed.GetFormat(0)->m_channelMode, 6);
  EXPECT_EQ(DescribeAudioFileFormat(*fixed.GetFormat(0), true, true),
            QStringLiteral("Wav (PCM) / Stereo / 48 000 Hz / 24 bit"));
  EXPECT_EQ(DescribeAudioFileFormat(*fixed.GetFormat(1), true, true),
            QStringLiteral("Aiff / Stereo / 48 000 Hz / 24 bit"));
  EXPECT_EQ(fixed.GetOutputFileName(QStringLiteral("/out/mix.wav"), 0), QStringLiteral("/out/mix_a.wav"));
  EXPECT_EQ(fixed.GetOutputFileName(QStringLiteral("/out/mix.wav"), 1), QStringLiteral("/out/aiff/mix.aif"));

  // The list itself as a preset.
  TMultiAudioFileFormatConfig list = set.multi;
  // The kind and the folder name below are spelled differently. Both are fixed names, and presets
  // already on disk are found through the folder.
  EXPECT_EQ(list.GetKind(), "MultiAudioFileFormat");
  TFileName const file = list.AbsoluteFileNameFromRelative(QStringLiteral("Two.dat"));
  EXPECT_TRUE(file.qString().endsWith(QStringLiteral("Presets/AudioFileFormatMulti/Two.dat")));
  ASSERT_TRUE(list.Save(file));
  TMultiAudioFileFormatConfig loaded;
  ASSERT_TRUE(loaded.Load(file, true, 1, false));
  EXPECT_EQ(loaded.Compare(list), 0);
  // The title comes from the file name without its extension.
  EXPECT_EQ(loaded.GetTitle(), QStringLiteral("Two"));
}

TEST_F(MultiFormatTest, TableModel)
{
  TMultiAudioFileFormatConfig list;
  // No such file is created, so the name shown in the table is taken from the stored path, without
  // its prefix and extension. The prefix also gives the row a text colour of its own.
  list.AppendEntry(Entry("%factory%/Factory.dat"));
  list.AppendEntry(Entry("Stereo.dat", "sub"));
  TMultiAudioFileFormatModel model(nullptr, list);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Factory"));
  EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Stereo"));
  EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("sub"));
  EXPECT_TRUE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model.data(model.index(1, 0), Qt::ForegroundRole).isValid());
  EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Suffix"));
  EXPECT_TRUE(
      model.data(model.index(0, 1), Qt::ToolTipRole).toString().startsWith("In the Subfolder column"));
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

  int changed = 0;
  // Each of the three edits below must announce itself once, which makes the final count 3.
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed]() { ++changed; });
  // The colon and the slash are both replaced by dashes, so an edited suffix cannot name a folder.
  EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("a:b/c"), Qt::EditRole));
  EXPECT_EQ(model.GetEntry(1)->suffix, QStringLiteral("a-b-c"));
  // Edits in the table follow the same rule as stored subfolders: the parent parts are dropped.
  EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("../../up"), Qt::EditRole));
  EXPECT_EQ(model.GetEntry(1)->subfolder, QStringLiteral("up"));
  EXPECT_TRUE(model.setData(model.index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
  EXPECT_FALSE(model.GetEntry(1)->active);
  EXPECT_EQ(changed, 3);

  QModelIndex const added = model.AddEntry(Entry("Aiff.dat"));
  EXPECT_EQ(added.row(), 2);
  // A row is removed through setData with a role of its own, so a view can do it without knowing
  // the model's class; no value is needed.
  EXPECT_TRUE(model.setData(model.index(2, 1), QVariant(), TTableModel::kRemoveRowRole));
  EXPECT_EQ(model.rowCount(), 2);
  // The returned index is the row that takes the removed one's place. It is row 0 while another
  // entry follows and invalid once the list is empty.
  EXPECT_EQ(model.RemoveEntry(0).row(), 0);
  EXPECT_FALSE(model.RemoveEntry(0).isValid());
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(MultiFormatTest, EncodingAndAttributePresets)
{
  TAudioFileFormatConfig owner;
  owner.SetEncoderSettings("enc");
  owner.SetMetaData("meta");
  // The views keep a pointer to the owner and take their block, preset name and folder from it, so
  // the owner has to outlive them.
  TPseudoConfig encoding(&owner, TPseudoConfig::EEncoderSettings);
  TPseudoConfig attributes(&owner, TPseudoConfig::EMetaData);
  EXPECT_EQ(encoding.GetPresetName(), QStringLiteral("enc_wav"));
  EXPECT_EQ(encoding.GetFolder(), QStringLiteral("Presets/AudioFileFormat/wav/FileEncoding"));
  EXPECT_EQ(attributes.GetPresetName(), QStringLiteral("attr_wav"));
  // The place's name is no title the user reads.
  EXPECT_EQ(attributes.GetTitle(), QString());
  EXPECT_EQ(attributes.GetFolder(), QStringLiteral("Presets/AudioFileFormat/wav/FileAttributes"));
  EXPECT_EQ(encoding.GetBlock(), "enc");
  EXPECT_EQ(attributes.GetBlock(), "meta");
  // Without an owner the view holds its own bytes. Compare looks at the bytes and not at the kind
  // of block: a meta-data view with equal bytes gives 0, and different bytes give 1.
  TPseudoConfig sameBytes(nullptr, TPseudoConfig::EMetaData);
  sameBytes.SetBlock("enc");
  EXPECT_EQ(encoding.Compare(sameBytes), 0);
  sameBytes.SetBlock("enc2");
  EXPECT_EQ(encoding.Compare(sameBytes), 1);

  // MP3 meta-data presets are the Wave ones; its encoding presets take the module's key.
  RegisterFioPlugin(
      [](int32_t index, FIO_THostInfo const*, TFioPluginDescriptor* d) -> int32_t
      {
        // The registry asks for descriptors by rising index, and returning 0 ends the list.
        if (index != 0)
          return 0;
        d->formatId = 8;
        d->key = "mp3";
        d->flags = TFioPluginDescriptor::ECanWrite | TFioPluginDescriptor::ELossy;
        d->saveExtensions = "mp3";
        d->defaultExtension = "mp3";
        return 1;
      });
  owner.m_formatKind = 8;
  owner.m_fileType = 8;
  // A view built earlier has to be told that its owner's format has changed; the one created below
  // picks up the new format in its constructor.
  attributes.UpdatePresetLocation();
  EXPECT_EQ(attributes.GetPresetName(), QStringLiteral("attr_wav"));
  TPseudoConfig mp3Encoding(&owner, TPseudoConfig::EEncoderSettings);
  EXPECT_EQ(mp3Encoding.GetPresetName(), QStringLiteral("enc_mp3"));
  EXPECT_EQ(mp3Encoding.GetFolder(), QStringLiteral("Presets/AudioFileFormat/mp3/FileEncoding"));
  // The registry outlives this test, so the module is removed again, but not before the lookups
  // that need its key. The owner then returns to the built-in type.
  DestroyFioPlugins();
  owner.m_fileType = owner.m_formatKind = 3;

  // The owner hands its new blocks to its views; a loaded preset writes back into the owner.
  owner.AttachEncoderView(&encoding);
  owner.SetEncoderSettings("new");
  EXPECT_EQ(encoding.GetBlock(), "new");
  owner.AttachEncoderView(nullptr);
  TTaggedOutputStream out(ETaggedMode, "AudioFileFormat", EAutoDeleteItems);
  TPseudoConfig stored(nullptr, TPseudoConfig::EEncoderSettings);
  stored.SetBlock("from preset");
  stored.WriteState(out, 0, "pre", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  // The same bytes are restored twice. With 0 as the second argument the owner keeps "new", and
  // with 1 the restored block is written through to it.
  ASSERT_TRUE(encoding.RestoreState(in, 0, "pre", 0));
  EXPECT_EQ(owner.GetEncoderSettings(), "new");
  ASSERT_TRUE(encoding.RestoreState(in, 1, "pre", 0));
  EXPECT_EQ(owner.GetEncoderSettings(), "from preset");

  encoding.ClearContents();
  EXPECT_TRUE(owner.GetEncoderSettings().isEmpty());
  EXPECT_EQ(owner.GetMetaData(), "meta");
  // A cleared view still does not report itself as empty, so IsEmpty is no test for missing bytes.
  EXPECT_FALSE(encoding.IsEmpty());
  EXPECT_FALSE(attributes.IsEmpty());

  // The meta-data options' byte form.
  TMetaDataOptions options;
  options.Set(TMetaDataOptions::EMd5, true);
  options.Set(TMetaDataOptions::ECmk, false);
  TMetaDataOptions back;
  ASSERT_TRUE(back.FromByteArray(options.ToByteArray()));
  EXPECT_TRUE(back == options);
  TMetaDataOptions merged = options;
  // Merging keeps what either side has on: EMd5 comes from these options, and ECmk, switched off
  // here, from the default ones.
  merged.Merge(TMetaDataOptions());
  EXPECT_TRUE(merged.Get(TMetaDataOptions::EMd5) && merged.Get(TMetaDataOptions::ECmk));
  TTaggedOutputStream foreign(ETaggedMode, "Other", EAutoDeleteItems);
  TMetaDataOptions kept = options;
  // Three kinds of bytes are refused: a foreign root name, the right root without its section, and
  // no tagged stream at all. None of them may alter the options, which the last comparison checks.
  EXPECT_FALSE(kept.FromByteArray(foreign.GetAsByteArray()));
  TTaggedOutputStream noSection(ETaggedMode, "MetaDataProcess", EAutoDeleteItems);
  EXPECT_FALSE(kept.FromByteArray(noSection.GetAsByteArray()));
  EXPECT_FALSE(kept.FromByteArray("garbage"));
  EXPECT_TRUE(kept == options);
}

// Lets the dialog put its controls into a preset before it is saved.
class TPresetOwner : public QObject
{
  Q_OBJECT

public:
  int calls = 0;

public slots:
  // The class exists only in this test, so the slot has to be found by name through Qt's
  // meta-object. Renaming it or changing its parameter would break that lookup.
  void _AboutToSavePseudoConfig(TPseudoConfig* preset)
  {
    ++calls;
    preset->SetBlock("controls");
  }
};

TEST_F(MultiFormatTest, SavingAsksTheDialogFirst)
{
  TAudioFileFormatConfig owner;
  TPseudoConfig preset(&owner, TPseudoConfig::EEncoderSettings);
  TPresetOwner dialog;
  EXPECT_TRUE(preset.PrepareForSave(&dialog));
  EXPECT_EQ(dialog.calls, 1);
  // The slot has run by the time PrepareForSave returns, so the bytes to be saved already hold the
  // state of the controls.
  EXPECT_EQ(preset.GetBlock(), "controls");
  QObject plain;
  // An object without the slot, or no object at all, does not stop the save.
  EXPECT_TRUE(preset.PrepareForSave(&plain));
  EXPECT_TRUE(preset.PrepareForSave(nullptr));
}

#include "TMultiAudioFileFormatConfigTest.moc"
