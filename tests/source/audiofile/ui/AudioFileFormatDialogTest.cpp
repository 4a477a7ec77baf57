// The audio file format dialog on the registered codec modules: the type list, what each type
// enables, the one question of a non-PCM Wave format, the meta-data modes, the properties handed to
// the encoder dialogs, and what EditAudioFileFormat reports and records.
#include "source/audiofile/ui/AudioFileFormatDialog.h"

#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/MessageBoxes.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/aac/AacModule.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/codecs/vorbiscomments/FileTags.h"
#include "source/codecs/wavpack/WavPackModule.h"
#include "support/PresetBoxLook.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// The format the dialog edits (its preset box's), which it gives back on OK.
TAudioFileFormatConfig const& ShownFormat(TAudioFileFormatDialog const& dialog)
{
  return *static_cast<TAudioFileFormatConfig const*>(dialog.GetEditedPreset());
}

void RegisterModulesOnce()
{
  if (FindFioPlugin(EFileTypeMpeg3))
    return;
  RegisterMp3Plugin();
  RegisterOggVorbisPlugin();
  RegisterFlacPlugin();
  RegisterWavPackPlugin();
  RegisterAacPlugin();
}

constexpr int kFlac = 33;

// The module records are the process's until its settings are saved.
class TModuleRecords : public ::testing::Environment
{
public:
  void TearDown() override { DestroyFioPlugins(); }
};
::testing::Environment* const g_moduleRecords = ::testing::AddGlobalTestEnvironment(new TModuleRecords);

class AudioFileFormatDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    RegisterModulesOnce();
    ClearRecentAudioFileFormats();
  }
  void TearDown() override { ClearRecentAudioFileFormats(); }

  // Match source is offered only to callers without a source pattern (renders): a pattern makes it Wave.
  std::unique_ptr<TAudioFileFormatDialog> Open(int flags, bool withSource = true)
  {
    config = TAudioFileFormatConfig();
    ref = std::make_unique<TMultiAudioFileFormatRef>(&config, false);
    return std::make_unique<TAudioFileFormatDialog>(nullptr, *ref, withSource ? &pattern : nullptr, flags,
                                                    nullptr);
  }
  static void Choose(QComboBox* box, int value)
  {
    int const index = box->findData(value);
    ASSERT_GE(index, 0) << value;
    box->setCurrentIndex(index);
  }

  TSamplePattern pattern{EFormatInt16, 2, true, 48000};
  TAudioFileFormatConfig config;
  std::unique_ptr<TMultiAudioFileFormatRef> ref;
};

TEST_F(AudioFileFormatDialogTest, TypeBoxOffersTheFixedTypesAndEveryWritableModuleSorted)
{
  auto dialog = Open(0);
  QStringList texts;
  QList<int> values;
  for (int i = 0; i < dialog->m_fileTypeBox->count(); ++i)
  {
    texts << dialog->m_fileTypeBox->itemText(i);
    values << dialog->m_fileTypeBox->itemData(i).toInt();
  }
  QStringList sorted = texts;
  std::sort(sorted.begin(), sorted.end(),
            [](QString const& a, QString const& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(texts, sorted);
  for (char const* expected :
       {"Match Source File", "Wave (Microsoft)", "AIFF (Apple)", "Raw PCM file (big endian)",
        "MPEG-1 Layer 3 (MP3)", "Ogg Vorbis", "FLAC", "WavPack"})
    EXPECT_TRUE(texts.contains(expected)) << expected;
  EXPECT_EQ(texts.size(), 8) << texts.join('|').toStdString();
  // AAC is read only; raw little endian only with its flag.
  EXPECT_FALSE(values.contains(EFileTypeMpeg4));
  EXPECT_FALSE(values.contains(EFileTypeRawLittle));
  QFont const wave =
      dialog->m_fileTypeBox->itemData(values.indexOf(EFileTypeWave), Qt::FontRole).value<QFont>();
  EXPECT_EQ(wave.weight(), 75);

  auto recorder = Open(EFormatNoMatchSource | EFormatOfferRawLittleEndian);
  EXPECT_LT(recorder->m_fileTypeBox->findData(EFileTypeMatchSource), 0);
  EXPECT_GE(recorder->m_fileTypeBox->findData(EFileTypeRawLittle), 0);
}

TEST_F(AudioFileFormatDialogTest, TypeChangesAndTheNonPcmQuestion)
{
  auto dialog = Open(EFormatNoMatchSource);
  TMessageRecorder messages(1);
  // Wave: PCM bold, the format box enabled, one extension shown disabled.
  EXPECT_EQ(ComboBox::GetSelectedInt(dialog->m_audioFormatBox, -1), 3);
  EXPECT_TRUE(dialog->m_audioFormatBox->isEnabled());
  EXPECT_EQ(dialog->m_fileExtBox->count(), 1);
  EXPECT_FALSE(dialog->m_fileExtBox->isEnabled());

  // The same type again changes nothing.
  int const formats = dialog->m_audioFormatBox->count();
  Choose(dialog->m_fileTypeBox, EFileTypeWave);
  EXPECT_EQ(dialog->m_audioFormatBox->count(), formats);

  // Another type: its format shown but not to be chosen, its extension.
  Choose(dialog->m_fileTypeBox, kFlac);
  EXPECT_EQ(ShownFormat(*dialog).m_fileType, kFlac);
  EXPECT_GT(dialog->m_audioFormatBox->count(), 0);
  EXPECT_FALSE(dialog->m_audioFormatBox->isEnabled());
  EXPECT_EQ(dialog->m_fileExtBox->currentText(), "flac");
  EXPECT_FALSE(dialog->m_fileExtBox->isEnabled());
  EXPECT_TRUE(dialog->m_encodingBox->isVisible() || !dialog->m_encodingBox->isHidden());

  // Back to Wave: PCM without asking.
  Choose(dialog->m_fileTypeBox, EFileTypeWave);
  EXPECT_EQ(ShownFormat(*dialog).m_formatKind, 3);
  EXPECT_TRUE(messages.texts.isEmpty());

  // PCM to MPEG in a Wave file asks once; Cancel puts PCM back.
  Choose(dialog->m_audioFormatBox, EFileTypeMpeg3);
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(messages.texts[0].contains("not the PCM standard"));
  EXPECT_EQ(ComboBox::GetSelectedInt(dialog->m_audioFormatBox, -1), 3);
  EXPECT_EQ(ShownFormat(*dialog).m_formatKind, 3);

  // OK keeps it.
  messages.answer = 0;
  Choose(dialog->m_audioFormatBox, EFileTypeMpeg3);
  EXPECT_EQ(messages.texts.size(), 2);
  EXPECT_EQ(ShownFormat(*dialog).m_formatKind, EFileTypeMpeg3);
}

TEST_F(AudioFileFormatDialogTest, MatchSourceEmptiesAndDisablesTheBoxes)
{
  auto dialog = Open(0, false);
  Choose(dialog->m_fileTypeBox, EFileTypeMatchSource);
  for (QComboBox* box :
       {dialog->m_fileExtBox, dialog->m_audioFormatBox, dialog->m_channelModeBox, dialog->m_sampleRateBox})
  {
    EXPECT_EQ(box->count(), 0) << box->objectName().toStdString();
    EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
  }
  EXPECT_FALSE(dialog->m_bitResolutionBox->isEnabled());
  EXPECT_FALSE(dialog->m_encodingBox->isEnabled());
  EXPECT_FALSE(dialog->m_metaDataBox->isEnabled());
  EXPECT_EQ(test_support::PresetTitle(dialog->m_metaDataBox), "Inherit from Source File");
}

// "Inherit from Source File" names what is kept only for a type that holds a source's tags; for any
// other type nothing is saved, and the box says so.
TEST_F(AudioFileFormatDialogTest, TheMetaDataBoxSaysWhetherATypeInheritsTags)
{
  auto dialog = Open(EFormatNoMatchSource);
  struct TRow
  {
    int type;
    char const* title;
  };
  TRow const rows[] = {
      {kFlac, "Inherit from Source File"},
      {EFileTypeAiff, "Do Not Save Anything"},
      {EFileTypeOggVorbis, "Inherit from Source File"},
      {EFileTypeWavPack, "Do Not Save Anything"},
      {EFileTypeMpeg3, "Inherit from Source File"},
      {EFileTypeWave, "Inherit from Source File"},
  };
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.type);
    Choose(dialog->m_fileTypeBox, row.type);
    ASSERT_EQ(ShownFormat(*dialog).m_metaDataMode, 2);
    EXPECT_EQ(test_support::PresetTitle(dialog->m_metaDataBox).toStdString(), row.title);
  }
}

TEST_F(AudioFileFormatDialogTest, FlagsOfTheRecorder)
{
  // 0x10: the extension box stays empty, and the saved extension with it.
  auto named = Open(15 | EFormatNoExtension);
  EXPECT_EQ(named->m_fileExtBox->count(), 0);
  EXPECT_FALSE(named->m_fileExtBox->isEnabled());
  named->SaveData();
  EXPECT_TRUE(ShownFormat(*named).GetExtension().isEmpty());

  // 127: type and format preset fixed; channels, rate, resolution, the Wave format and meta-data not.
  auto temporary = Open(127);
  EXPECT_FALSE(temporary->m_fileTypeBox->isEnabled());
  EXPECT_FALSE(temporary->m_presetBox->isEnabled());
  EXPECT_EQ(temporary->m_fileExtBox->count(), 0);
  EXPECT_FALSE(temporary->m_fileExtBox->isEnabled());
  EXPECT_TRUE(temporary->m_channelModeBox->isEnabled());
  EXPECT_TRUE(temporary->m_sampleRateBox->isEnabled());
  EXPECT_TRUE(temporary->m_bitResolutionBox->isEnabled());
  EXPECT_TRUE(temporary->m_audioFormatBox->isEnabled());
  EXPECT_TRUE(temporary->m_metaDataBox->isEnabled());
  // Without the match entries: no value 0 in the lists.
  EXPECT_LT(temporary->m_channelModeBox->findData(0), 0);
  EXPECT_LT(temporary->m_sampleRateBox->findData(0), 0);
  EXPECT_LT(temporary->m_bitResolutionBox->findData(0), 0);
}

TEST_F(AudioFileFormatDialogTest, MetaDataModesAndTheReopenedMenu)
{
  auto dialog = Open(EFormatNoMatchSource);
  dialog->show();
  QMenu menu;
  bool more = true;
  dialog->_MetaDataMenuHook(&menu, &more);
  EXPECT_FALSE(more);
  QStringList entries;
  for (QAction* action : menu.actions())
    if (action->isCheckable())
      entries << action->text() + (action->isChecked() ? "*" : "");
  EXPECT_EQ(entries, QStringList({"Do Not Save Anything", "Inherit from Source File*",
                                  "Specific to This Configuration"}));

  dialog->_DontSaveMetaData(true);
  EXPECT_EQ(test_support::PresetTitle(dialog->m_metaDataBox), "Do Not Save Anything");
  EXPECT_EQ(ShownFormat(*dialog).m_metaDataMode, 1);

  QMenu* const popup = dialog->m_metaDataBox->GetMenu();
  dialog->_SpecificMetaData(true);
  EXPECT_EQ(ShownFormat(*dialog).m_metaDataMode, 3);
  EXPECT_FALSE(popup->isVisible());
  QApplication::processEvents();
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  // Already the mode: nothing, no popup.
  dialog->_SpecificMetaData(true);
  QApplication::processEvents();
  EXPECT_FALSE(popup->isVisible());

  more = false;
  QMenu again;
  dialog->_MetaDataMenuHook(&again, &more);
  EXPECT_TRUE(more);

  // Through the box's own menu: its preset entries come only in mode 3.
  auto texts = [&]
  {
    test_support::OpenAndClose(dialog->m_metaDataBox->GetMenu());
    QStringList list;
    for (QAction* action : dialog->m_metaDataBox->GetMenu()->actions())
      list << action->text();
    return list;
  };
  EXPECT_TRUE(texts().contains("Save As..."));
  dialog->_MetaDataAsSourceFile(true);
  QStringList const inherited = texts();
  EXPECT_TRUE(inherited.contains("Specific to This Configuration"));
  EXPECT_FALSE(inherited.contains("Save As..."));
  EXPECT_FALSE(inherited.contains("Edit..."));
}

TEST_F(AudioFileFormatDialogTest, EncoderDialogGetsTheRateOfAMatchedInputAs44100)
{
  static int seenRate = 0;
  static int calls = 0;
  seenRate = 0;
  calls = 0;
  TCodecDialogs& dialogs = CodecDialogs();
  auto const saved = dialogs.runMp3EncodingDialog;
  dialogs.runMp3EncodingDialog =
      [](quintptr, TSamplePattern const& format, QByteArray const* current, QByteArray* result)
  {
    ++calls;
    seenRate = format.m_sampleRate;
    *result = *current;
    result->data()[0] = char(result->at(0) ^ 1);
    return true;
  };
  auto dialog = Open(EFormatNoMatchSource);
  Choose(dialog->m_fileTypeBox, EFileTypeMpeg3);
  Choose(dialog->m_sampleRateBox, 0);
  dialog->SaveData();
  ASSERT_TRUE(ShownFormat(*dialog).m_matchSampleRate);
  QByteArray const before = ShownFormat(*dialog).GetEncoderSettings();
  EXPECT_TRUE(dialog->EditPresetBlock(dialog->m_encodingBox));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenRate, 44100);
  EXPECT_NE(ShownFormat(*dialog).GetEncoderSettings(), before);
  EXPECT_EQ(ShownFormat(*dialog).GetExtension(), "mp3");
  // Without the meta-data editor of Wave files a Wave format's Edit does nothing.
  dialogs.runMp3EncodingDialog = saved;
  Choose(dialog->m_fileTypeBox, EFileTypeWave);
  EXPECT_FALSE(dialog->EditPresetBlock(dialog->m_metaDataBox));
}

// The format preset box names the format by its contents once the user changed it, a factory preset
// by its name until then.
TEST_F(AudioFileFormatDialogTest, FormatPresetTitleFollowsTheChanges)
{
  QStringList const names = FactoryAudioFileFormatNames();
  ASSERT_FALSE(names.isEmpty());
  TPresetBox::RegisterFactoryPresets(
      "AudioFileFormat", names,
      [](QString const& name, TAbstractPreset& preset)
      { return MakeFactoryAudioFileFormat(name, dynamic_cast<TAudioFileFormatConfig&>(preset)); });
  auto dialog = Open(EFormatNoMatchSource);
  Choose(dialog->m_fileTypeBox, kFlac);
  EXPECT_TRUE(test_support::PresetTitle(dialog->m_presetBox).startsWith("Flac"))
      << qPrintable(test_support::PresetTitle(dialog->m_presetBox));
  ASSERT_TRUE(dialog->m_presetBox->LoadFactoryPreset(names.first()));
  EXPECT_EQ(test_support::PresetTitle(dialog->m_presetBox), names.first());
  EXPECT_EQ(dialog->m_fileTypeBox->currentData().toInt(), ShownFormat(*dialog).m_fileType);
  Choose(dialog->m_fileTypeBox, ShownFormat(*dialog).m_fileType == kFlac ? EFileTypeAiff : kFlac);
  EXPECT_NE(test_support::PresetTitle(dialog->m_presetBox), names.first());
  TPresetBox::RegisterFactoryPresets("AudioFileFormat", {}, nullptr);
}

// A module with a meta-data callback of its own (Ogg Vorbis' comments) edits the block through it.
TEST_F(AudioFileFormatDialogTest, ModuleMetaDataCallbackEditsTheBlock)
{
  TCodecDialogs& dialogs = CodecDialogs();
  auto const saved = dialogs.editFileTags;
  dialogs.editFileTags = [](quintptr, TFileTagRow const*, TTagStringSet<char16_t> const& current,
                            TTagStringSet<char16_t>* result)
  {
    *result = current;
    result->SetTagString(u"TITLE", u"Take 1");
    return true;
  };
  auto dialog = Open(EFormatNoMatchSource);
  Choose(dialog->m_fileTypeBox, EFileTypeOggVorbis);
  EXPECT_TRUE(dialog->m_metaDataBox->isEnabled());
  EXPECT_TRUE(dialog->EditPresetBlock(dialog->m_metaDataBox));
  dialogs.editFileTags = saved;
  TTagStringSet<char16_t> const tags = TagStringSetOfBlock(ShownFormat(*dialog).GetMetaData());
  TString<char16_t> const title = tags.GetStringFromTag(u"TITLE");
  EXPECT_EQ(QString::fromUtf16(title.c_str(), title.GetLength()), "Take 1");
}

// EditAudioFileFormat over a modal run: the dialog is answered once it is shown.
void AnswerModal(std::function<void(TAudioFileFormatDialog*)> act)
{
  QTimer::singleShot(0,
                     [act]
                     {
                       auto* dialog =
                           qobject_cast<TAudioFileFormatDialog*>(QApplication::activeModalWidget());
                       ASSERT_NE(dialog, nullptr);
                       act(dialog);
                     });
}

TEST_F(AudioFileFormatDialogTest, EditReportsAChangeAndRecordsItForTheContext)
{
  TAudioFileFormatConfig format;
  TMultiAudioFileFormatRef formatRef(&format, false);

  AnswerModal([](TAudioFileFormatDialog* dialog) { dialog->accept(); });
  bool saved = true;
  EXPECT_FALSE(EditAudioFileFormat(nullptr, "saveAs", formatRef, &pattern, 1, nullptr, 0, &saved));
  EXPECT_FALSE(saved);
  EXPECT_EQ(FindRecentAudioFileFormat("saveAs", 0, 0, nullptr, false), nullptr);

  AnswerModal(
      [](TAudioFileFormatDialog* dialog)
      {
        Choose(dialog->m_fileTypeBox, kFlac);
        dialog->reject();
      });
  EXPECT_FALSE(EditAudioFileFormat(nullptr, "saveAs", formatRef, &pattern, 1, nullptr, 0, nullptr));
  EXPECT_EQ(format.m_fileType, EFileTypeWave);

  AnswerModal(
      [](TAudioFileFormatDialog* dialog)
      {
        Choose(dialog->m_fileTypeBox, kFlac);
        dialog->accept();
      });
  EXPECT_TRUE(EditAudioFileFormat(nullptr, "saveAs", formatRef, &pattern, 1, nullptr, 0, nullptr));
  EXPECT_EQ(format.m_fileType, kFlac);
  EXPECT_EQ(format.GetExtension(), "flac");
  ASSERT_FALSE(GetRecentAudioFileFormats().isEmpty());
  EXPECT_EQ(GetRecentAudioFileFormats().first()->m_fileType, kFlac);
  EXPECT_EQ(GetRecentAudioFileFormats().first()->m_contextName, "saveAs");

  // Leaving multi-format mode counts as a change even with the same format.
  formatRef.useMulti = true;
  AnswerModal([](TAudioFileFormatDialog* dialog) { dialog->accept(); });
  EXPECT_TRUE(EditAudioFileFormat(nullptr, "saveAs", formatRef, &pattern, 0, nullptr, 0, nullptr));
  EXPECT_FALSE(formatRef.useMulti);
}
} // namespace
