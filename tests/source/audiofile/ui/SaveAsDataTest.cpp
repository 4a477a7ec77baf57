// The save-as state on widgets of its own: the chosen name from folder and title with the imposed
// extension (bad titles give none), the copy notice and copy option for a stereo document by format
// and the user's wish, a fixed format that the user may not change, and the format edited in its
// dialog.
#include "source/audiofile/ui/SaveAsData.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/documents/TWave.h"
#include "support/PresetBoxLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Drives one TAudioFileSaveAsData through plain widgets and reads the results back from those
// widgets, from the selector and from the notifications a small receiver collects. The fixture
// binds the data to widgets, selector and mode and gives it a 16-bit stereo document. The tests
// then load factory formats into the data's own format, call one step and compare. The default
// format and the keep flag are process globals, so they are set up and put back around each test.
class TNotified : public QObject
{
  Q_OBJECT

public:
  // Holds copyMode first and copyChoice second. The tests clear it before the step they check, so
  // its size counts the notifications since then.
  QList<QPair<bool, bool>> options;

public slots:
  void _OnNewSaveCopyOption(bool copyMode, bool copyChoice) { options << qMakePair(copyMode, copyChoice); }
};

class SaveAsDataTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Assigns only the TSamplePattern part of the document; the rest of the TWave stays as
    // constructed.
    static_cast<TSamplePattern&>(document) = TSamplePattern(EFormatInt16, 2, true, 44100);
    // As when the settings are loaded at start.
    g_DefaultAudioFileFormat = CreateKeptAudioFileFormat();
    widgets.owner = &owner;
    widgets.saveCopy = new QCheckBox(&owner);
    widgets.fileTitle = new TFileTitleControl(&owner);
    widgets.folder = new TFolderNameControl(&owner);
    widgets.notifyTarget = &notified;
    widgets.keepFormat = new QCheckBox(&owner);
    widgets.formatPresetBox = new TPresetBox(&owner);
    widgets.info = new QLabel(&owner);
    // The data works through these pointers: the tests change mode.mode and widgets.folder after
    // binding and expect the data to see it.
    data.Bind(&widgets, &selector, &mode);
    data.SetDocument(&document);
  }
  void TearDown() override
  {
    // FixedAndKeptFormats sets this flag and writes into the default format in place, so the
    // pointer deleted here is still the one SetUp created.
    g_keepAudioFileFormat = false;
    delete g_DefaultAudioFileFormat;
    g_DefaultAudioFileFormat = nullptr;
  }

  TWave document{nullptr};
  // Parent of the controls, which it deletes. It is declared before the data, so the data is
  // destroyed first, while the controls still exist.
  QWidget owner;
  TNotified notified;
  TSaveAsWidgets widgets;
  TFileSelector selector{1};
  TSaveMode mode{2};
  TAudioFileSaveAsData data;
};
} // namespace

TEST_F(SaveAsDataTest, ChosenNameJoinsFolderAndTitleWithTheExtension)
{
  // The imposed extension replaces another one (take.aif with wav gives take.wav), but one that
  // differs only in case keeps its spelling. Outer blanks go and inner ones stay. An empty or
  // blank title, or one with a slash, gives an empty name, not the bare folder.
  struct TCase
  {
    char const* title;
    char const* extension;
    char const* wanted;
  } const cases[] = {
      {"take", "wav", "/out/take.wav"},
      {"  take 2  ", "wav", "/out/take 2.wav"},
      {"take.aif", "wav", "/out/take.wav"},
      {"take.WAV", "wav", "/out/take.WAV"},
      {"take.aif", "", "/out/take.aif"},
      {"", "wav", ""},
      {"a/b", "wav", ""},
      {"   ", "wav", ""},
  };
  widgets.folder->SetFolder("/out");
  TSaveAsData& base = data;
  for (TCase const& test : cases)
  {
    widgets.fileTitle->setText(QString::fromUtf8(test.title));
    base.m_extension = TString<char>(test.extension);
    // The qualified call does no virtual dispatch: TSaveAsData's own version runs on the derived
    // object, with the extension set just above.
    EXPECT_EQ(base.TSaveAsData::GetChosenFileName(), QString::fromUtf8(test.wanted)) << test.title;
  }
  // The folder was /out until now, so an empty result shows that a missing control is tolerated
  // and no old value is returned.
  widgets.folder = nullptr;
  EXPECT_TRUE(base.GetChosenFolder().qString().isEmpty());
}

TEST_F(SaveAsDataTest, CopyOptionFollowsFormatAndWish)
{
  // The box is checked exactly when the notice shows. It is disabled only when the format imposes
  // a copy the user did not ask for: the mono mix without the wish gives checked and disabled,
  // with the wish checked and enabled.
  struct TCase
  {
    char const* format;
    bool wantsCopy;
    int saveMode;
    bool notice, copyMode, copyChoice;
  } const cases[] = {
      {"Wave 24 bit", false, 2, false, false, true},
      {"Wave 24 bit", true, 2, true, true, true},
      {"AIFF 16 bit", false, 4, true, true, false},
      {"Wave 16 bit mono mix", false, 2, true, true, false},
      {"Wave 16 bit mono mix", true, 2, true, true, true},
  };
  for (TCase const& test : cases)
  {
    ASSERT_TRUE(MakeFactoryAudioFileFormat(QString::fromUtf8(test.format), data.GetFormat()));
    data.m_userWantsCopy = test.wantsCopy;
    mode.mode = test.saveMode;
    notified.options.clear();
    data.UpdateSaveCopyOption(&document);
    EXPECT_EQ(widgets.info->text().contains(TAudioFileSaveAsData::CopyNotice()), test.notice) << test.format;
    // The notice follows the info icon, in navy.
    if (test.notice)
    {
      EXPECT_TRUE(widgets.info->text().startsWith(
          QStringLiteral("<img src=\":/icons/info 16.png\">&nbsp;&nbsp;<font color=\"#000080\">")))
          << qPrintable(widgets.info->text());
    }
    EXPECT_EQ(widgets.saveCopy->isChecked(), test.copyMode) << test.format;
    EXPECT_EQ(widgets.saveCopy->isEnabled(), test.copyChoice) << test.format;
    // Comparing the whole list also demands exactly one notification per update, with the same two
    // values the box shows.
    EXPECT_EQ(notified.options, (QList<QPair<bool, bool>>{{test.copyMode, test.copyChoice}})) << test.format;
  }
  // A Dual Mono format rewrites two mono files in place only for a document made of two: for this one
  // a copy is saved, whatever the mode.
  ASSERT_TRUE(MakeFactoryAudioFileFormat("Wave 24 bit", data.GetFormat()));
  // The first table row had this format, no wish and mode 2, and needed no copy, so the channel
  // mode alone forces it here.
  data.GetFormat().m_channelMode = EChannelDualMono;
  data.m_userWantsCopy = false;
  for (int saveMode : {1, 2})
  {
    mode.mode = saveMode;
    data.UpdateSaveCopyOption(&document);
    EXPECT_TRUE(widgets.info->text().contains(TAudioFileSaveAsData::CopyNotice())) << saveMode;
    EXPECT_TRUE(widgets.saveCopy->isChecked()) << saveMode;
    EXPECT_FALSE(widgets.saveCopy->isEnabled()) << saveMode;
  }
  // No document: nothing can be written in place.
  ASSERT_TRUE(MakeFactoryAudioFileFormat("Wave 24 bit", data.GetFormat()));
  data.m_userWantsCopy = false;
  mode.mode = 2;
  // The format was loaded afresh because the dual mono mode left from above would force the copy
  // by itself.
  data.UpdateSaveCopyOption(nullptr);
  EXPECT_TRUE(widgets.saveCopy->isChecked());
  EXPECT_FALSE(widgets.saveCopy->isEnabled());
}

TEST_F(SaveAsDataTest, FixedAndKeptFormats)
{
  auto given = QSharedPointer<TAudioFileFormatConfig>::create();
  ASSERT_TRUE(MakeFactoryAudioFileFormat("AIFF 16 bit", *given));
  TAudioFileFormatConfig kept;
  ASSERT_TRUE(MakeFactoryAudioFileFormat("Wave 32 bit float", kept));
  // A fixed format wins over the kept one: the last row asks to keep, yet gets AIFF at 16 bits
  // with the keep box unchecked. The kept 32 bit float format shows as resolution -32.
  struct TCase
  {
    bool fixed, keep;
    int wantedType, wantedResolution;
    bool editable, keepChecked;
  } const cases[] = {
      {false, false, EFileTypeAiff, 16, true, false},
      {false, true, EFileTypeWave, -32, true, true},
      {true, true, EFileTypeAiff, 16, false, false},
  };
  for (TCase const& test : cases)
  {
    // The rows share this one object. The last row leaves it fixed, and the checks after the loop
    // depend on that.
    given->m_flag = test.fixed;
    selector.SetFileFormat(given);
    *g_DefaultAudioFileFormat = kept;
    g_keepAudioFileFormat = test.keep;
    data.InitSaveAsFormat(nullptr, &document);
    EXPECT_EQ(data.GetFormat().m_fileType, test.wantedType);
    EXPECT_EQ(data.GetFormat().m_resolution, test.wantedResolution);
    EXPECT_EQ(widgets.formatPresetBox->isEnabled(), test.editable);
    EXPECT_EQ(widgets.keepFormat->isEnabled(), test.editable);
    EXPECT_EQ(widgets.keepFormat->isChecked(), test.keepChecked);
    EXPECT_EQ(test_support::PresetTitle(widgets.formatPresetBox), data.GetFormat().GetTitle(true, true));
  }

  // A fixed format is what the save gets, whatever the selector edits.
  widgets.folder->SetFolder("/out");
  widgets.fileTitle->setText("x.aif");
  ASSERT_TRUE(MakeFactoryAudioFileFormat("Wave 24 bit", data.GetFormat()));
  EXPECT_EQ(data.GetChosenFileName(), QStringLiteral("/out/x.aif"));
  auto const* handed = dynamic_cast<TAudioFileFormatConfig const*>(selector.GetFileFormat().data());
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->m_fileType, EFileTypeAiff);
  // Choosing the name hands the format to the selector but leaves none on the document.
  EXPECT_FALSE(document.GetSaveAsFormat());
}

TEST_F(SaveAsDataTest, AnEditedFormatCarriesItsExtensionAndTitleACancelledOneNothing)
{
  data.InitSaveAsFormat(nullptr, &document);
  ASSERT_TRUE(MakeFactoryAudioFileFormat("Wave 24 bit", data.GetFormat()));
  widgets.fileTitle->setText("take.wav");
  // The format dialog is answered once it runs.
  auto const answer = [](int type, bool accept)
  {
    // The timer fires only once an event loop runs, here the modal dialog's, so the answer must be
    // queued before EditSaveAsFormat is called.
    QTimer::singleShot(0,
                       [type, accept]
                       {
                         auto* dialog =
                             qobject_cast<TAudioFileFormatDialog*>(QApplication::activeModalWidget());
                         ASSERT_NE(dialog, nullptr);
                         dialog->m_fileTypeBox->setCurrentIndex(dialog->m_fileTypeBox->findData(type));
                         accept ? dialog->accept() : dialog->reject();
                       });
  };

  notified.options.clear();
  answer(EFileTypeAiff, true);
  EXPECT_TRUE(data.EditSaveAsFormat());
  EXPECT_EQ(data.GetFormat().m_fileType, EFileTypeAiff);
  EXPECT_EQ(widgets.fileTitle->text(), "take.aif");
  EXPECT_EQ(test_support::PresetTitle(widgets.formatPresetBox), data.GetFormat().GetTitle(true, true));
  EXPECT_EQ(notified.options.size(), 1);

  // Wave differs from the current AIFF, so a choice that survived the cancel would show. The list
  // is not cleared, so a size still at 1 means no further notification.
  answer(EFileTypeWave, false);
  EXPECT_FALSE(data.EditSaveAsFormat());
  EXPECT_EQ(data.GetFormat().m_fileType, EFileTypeAiff);
  EXPECT_EQ(widgets.fileTitle->text(), "take.aif");
  EXPECT_EQ(notified.options.size(), 1);
}

#include "SaveAsDataTest.moc"
