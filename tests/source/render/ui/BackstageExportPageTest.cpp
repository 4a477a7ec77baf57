// The backstage's Export page, offscreen, in a backstage view of its own: its form, the Render folder
// opened on first show with the active document's options (disabled without one), "Export to
// SoundCloud" for audio files only, the values shown stored under their kind on a document switch,
// which moves neither the range nor the result group, a refused Start, the sub-pages it answers,
// "zBackstageExport" and the window-control file "ExportView", a choice the Render section stored while
// the page was hidden, and each kind's own options list.
#include "source/render/ui/TBackstageExportPage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/WindowConfig.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/RenderStart.h"
#include "source/render/ui/TRenderUiHelper.h"
#include "source/renderjobs/RenderQueue.h"
#include "source/workspace/Backstage.h"
#include "support/TScopedConfigHome.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace montage_test;

namespace
{
// The options list the page shows: the audio files' or the montages'.
TMenu* ShownOptionsList(QWidget const& page)
{
  // Asks for visibility relative to the page, so the answer does not depend on the backstage
  // itself being on screen. A list that does not exist is passed over, and null means that neither
  // is shown.
  for (char const* name : {"m_optionsMenu", "m_montageOptionsMenu"})
    if (auto* const list = page.findChild<TMenu*>(QString::fromLatin1(name));
        list && list->isVisibleTo(&page))
      return list;
  return nullptr;
}

// What the active-document query answers. It owns nothing, so a test that makes a local document
// active must clear it before that document dies.
TAudioObject* s_active = nullptr;

// Render settings, flags and the page's history are global to the program. The fixture saves them,
// gives each test default ones and puts the saved ones back, so tests do not see each other's
// choices.
class BackstageExportPageTest : public ::testing::Test
{
protected:
  BackstageExportPageTest() : m_media(nullptr)
  {
    // The manager is registered before the documents are built and taken back after they are gone.
    SetApplicationDocManager(&m_manager);
    m_previousQuery = SetActiveAudioObjectQuery([]() { return s_active; });
    m_savedWave = GetRenderSettings(1);
    m_savedMontage = GetRenderSettings(2);
    m_savedFlags = RenderSettingsFlags();
    m_savedHistory = ExportPageHistory();
    GetRenderSettings(1) = TRenderSettings();
    GetRenderSettings(2) = TRenderSettings();
    RenderSettingsFlags() = TRenderSettingsFlags();
    ExportPageHistory().clear();
    m_wave =
        std::make_unique<TWave>(TSamplePattern(EFormatInt16, 2, false, 44100), false, QStringLiteral("pair"));
    m_montage = std::make_unique<TMontage>(&m_manager);
    m_montage->m_sampleRate = 44100;
    m_montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  }
  ~BackstageExportPageTest() override
  {
    // The view goes first: the page may still look at the documents, and whatever it stores on its
    // way out must come before the saved globals are put back, or it would overwrite them.
    m_view.reset();
    s_active = nullptr;
    m_montage.reset();
    m_wave.reset();
    DeleteCondemnedAudioFiles();
    ExportPageHistory() = m_savedHistory;
    GetRenderSettings(1) = m_savedWave;
    GetRenderSettings(2) = m_savedMontage;
    RenderSettingsFlags() = m_savedFlags;
    SetActiveAudioObjectQuery(m_previousQuery);
    SetApplicationDocManager(nullptr);
  }

  void Build()
  {
    // The old view is destroyed before the new one is made; make_unique alone would build the
    // second while the first still lived, with two pages competing to be the one ExportPage()
    // returns.
    m_view.reset();
    m_view = std::make_unique<TVarneloBackstageView>(nullptr, nullptr, nullptr);
    m_view->resize(1200, 700);
    m_page = static_cast<TBackstageExportPage*>(m_view->PageOfKind(EBackstageRender));
    ASSERT_NE(nullptr, m_page);
    ASSERT_EQ(m_page, ExportPage());
  }
  // The backstage shown on the page.
  void Show()
  {
    m_view->show();
    m_view->SwitchToPage(m_page, false);
    ASSERT_TRUE(m_page->isVisible());
  }
  // The active document changes, as the edit area tells a shown backstage.
  void Focus(TAudioObject* document)
  {
    // The query must already answer the new document when the view is told, since the page may ask
    // for it during the two calls. The types are 1 for an audio file, 2 for a montage and 0 for
    // neither; a null document gives 0 because qobject_cast of null is null.
    s_active = document;
    int const type = qobject_cast<TWave*>(document) ? 1 : (qobject_cast<TMontage*>(document) ? 2 : 0);
    m_view->ConfigureForDocumentType2(type);
    m_view->ConfigureForDocument2(document);
  }
  QAction* SoundCloud() const { return m_page->GetNavigator()->FindStableAction("SoundCloud"); }
  // The kind is read from the item's data, not its index: the range list is shorter for a montage,
  // so the same index can stand for another kind.
  int RangeKind() const { return m_page->m_what->currentData().toInt(); }
  // The kind must be one the list offers for the shown document; findData gives -1 for a missing
  // one, which would leave the box without a choice.
  void ChooseRange(int kind) { m_page->m_what->setCurrentIndex(m_page->m_what->findData(kind)); }

  // Declared first, so it is set up before the other members and outlives them; the page's
  // window-control file is looked up while it is in place.
  TScopedConfigHome m_home;
  TDocManager m_manager;
  TFakeMedia m_media;
  TActiveAudioObjectQuery m_previousQuery = nullptr;
  TRenderSettings m_savedWave;
  TRenderSettings m_savedMontage;
  TRenderSettingsFlags m_savedFlags;
  TKeyValueMap m_savedHistory;
  std::unique_ptr<TWave> m_wave;
  std::unique_ptr<TMontage> m_montage;
  std::unique_ptr<TVarneloBackstageView> m_view;
  // Owned by m_view, so it dangles once the view is reset and is valid again after the next
  // Build().
  TBackstageExportPage* m_page = nullptr;
};

TEST_F(BackstageExportPageTest, TheFormHoldsItsNamedControlsAndTheNavigatorItsEntries)
{
  Build();
  TBackstageExportPage& page = *m_page;
  EXPECT_EQ(QStringLiteral("Backstage_Export"), page.objectName());
  EXPECT_EQ(QStringLiteral("Export"), page.windowTitle());
  EXPECT_EQ(QSize(637, 445), page.minimumSize());
  EXPECT_EQ(m_view->PageOfKind(EBackstageRender), &page);
  // After Save As and Save All, before Preferences.
  QList<TBackstagePage*> const pages = m_view->GetPages();
  EXPECT_EQ(pages.indexOf(m_view->PageOfKind(EBackstageSaveAll)) + 1, pages.indexOf(&page));
  EXPECT_EQ(pages.indexOf(&page) + 1, pages.indexOf(m_view->PageOfKind(EBackstagePreferences)));

  struct TGroupCase
  {
    QGroupBox* group;
    char const* name;
    char const* title;
  };
  // The table is filled from the page's members, so each row compares the control a member points
  // at with the object name of that same member, which findChild and the stored control settings
  // go by.
  TGroupCase const groups[] = {
      {page.m_parts, "m_parts", "Part"},
      {page.m_renderNamedFileGroup, "m_renderNamedFileGroup", "Result"},
      {page.m_outputGroup, "m_outputGroup", "Output"},
      {page.m_optionsGroupBox, "m_optionsGroupBox", "Options"},
      {page.m_fileFilterGroup, "m_fileFilterGroup", "Source"},
  };
  for (TGroupCase const& c : groups)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, c.group);
    EXPECT_EQ(QString::fromLatin1(c.name), c.group->objectName());
    EXPECT_EQ(QString::fromLatin1(c.title), c.group->title());
  }
  EXPECT_TRUE(page.m_outputGroup->isFlat());
  struct TButtonCase
  {
    QAbstractButton* button;
    char const* name;
    char const* text;
  };
  TButtonCase const buttons[] = {
      {page.m_inPlaceButton, "m_inPlaceButton", "In Place"},
      {page.m_unnamedFileButton, "m_unnamedFileButton", "Unnamed File"},
      {page.m_namedFileButton, "m_namedFileButton", "Named File"},
      {page.m_start, "m_start", "Start"},
      {page.m_currentProjectOnly, "m_currentProjectOnly", "Active File Group"},
      {page.m_wavesOnly, "m_wavesOnly", "Audio Files"},
      {page.m_montagesOnly, "m_montagesOnly", "Audio Montages"},
  };
  for (TButtonCase const& c : buttons)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QString::fromLatin1(c.name), c.button->objectName());
    EXPECT_EQ(QString::fromLatin1(c.text), c.button->text());
  }
  EXPECT_EQ(20, page.m_what->maxVisibleItems());
  EXPECT_EQ(30, page.m_regionCombo->maxVisibleItems());
  EXPECT_EQ(45, page.m_start->minimumHeight());
  EXPECT_EQ(QSize(32, 32), page.m_start->iconSize());
  // A property nobody set reads as an invalid QVariant and so as false; these two must have been
  // set on the control.
  EXPECT_TRUE(page.m_folderControl->property("HintButton").toBool());
  EXPECT_TRUE(page.m_folderControl->property("m_useShortcuts").toBool());
  EXPECT_EQ(QStringLiteral("The folder where the file will be written."), page.m_folderControl->whatsThis());
  EXPECT_FALSE(page.m_audioFormatSelector->property("CanRestoreFactorySettings").toBool());
  EXPECT_TRUE(page.m_namingScheme->isHidden());
  EXPECT_TRUE(page.m_labNamingScheme->isHidden());
  EXPECT_TRUE(page.m_projectTreeContainer->isHidden());
  EXPECT_EQ(3, page.m_subPages->count());
  EXPECT_EQ(page.m_render, page.m_subPages->widget(0));
  // The options list took the place holder's spot in the Options group.
  auto* const options = page.findChild<TMenu*>(QStringLiteral("m_optionsMenu"));
  ASSERT_NE(nullptr, options);
  EXPECT_TRUE(options->property("_ambrel_DynamicToolTip").toBool());
  EXPECT_EQ(-1, page.m_optionsGroupBox->layout()->indexOf(page.m_options));
  EXPECT_GE(page.m_optionsGroupBox->layout()->indexOf(options), 0);

  TNavigatorMenu& navigator = *page.GetNavigator();
  QAction* const render = navigator.FindFolderAction("Render");
  ASSERT_NE(nullptr, render);
  EXPECT_EQ(QStringLiteral("Render"), render->text());
  EXPECT_EQ(QStringLiteral("Render one or more audio files or montages."), render->whatsThis());
  ASSERT_NE(nullptr, SoundCloud());
  EXPECT_EQ(QStringLiteral("Export to SoundCloud"), SoundCloud()->text());
  EXPECT_EQ(QStringLiteral("Upload the current Audio File to SoundCloud."), SoundCloud()->whatsThis());
  EXPECT_TRUE(navigator.GetActiveFolder().isEmpty()) << "nothing opened before the first show";
}

TEST_F(BackstageExportPageTest, TheFirstShowOpensRenderWithTheActiveDocumentsOptionsOrDisablesThem)
{
  struct TCase
  {
    char const* what;
    TAudioObject* document;
    bool enabled;
    bool upload;
    QStringList ranges;
  };
  TCase const cases[] = {
      {"none", nullptr, false, false, {}},
      {"audio file", m_wave.get(), true, true, {"Whole File", "Selected Audio Range", "Specific Region"}},
      {"montage", m_montage.get(), true, false, {"Whole Montage", "Specific Region"}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each case needs a new page, because the Render folder is opened by the first show only.
    Build();
    s_active = c.document;
    // Set before the page is shown, so the first show itself has to pick up the document; Focus()
    // would test a later switch instead.
    m_view->ConfigureForDocumentType2(qobject_cast<TWave*>(c.document) ? 1 : (c.document ? 2 : 0));
    Show();
    EXPECT_EQ(QByteArray("Render"), m_page->GetNavigator()->GetActiveFolder());
    EXPECT_EQ(0, m_page->m_subPages->currentIndex());
    // The casts give the list one element type; without them the braces would hold different
    // pointer types and not compile.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_page->m_parts), static_cast<QWidget*>(m_page->m_renderNamedFileGroup),
          static_cast<QWidget*>(m_page->m_optionsGroupBox), static_cast<QWidget*>(m_page->m_start)})
      EXPECT_EQ(c.enabled, widget->isEnabled()) << qPrintable(widget->objectName());
    EXPECT_EQ(c.upload, SoundCloud()->isEnabled());
    QStringList ranges;
    for (int i = 0; i < m_page->m_what->count(); ++i)
      ranges << m_page->m_what->itemText(i);
    // A montage offers no selected range, and without a document the list is empty, not merely
    // disabled.
    EXPECT_EQ(c.ranges, ranges);
    EXPECT_EQ(qobject_cast<TWave*>(c.document) != nullptr, m_page->m_inPlaceButton->isVisible());
  }
}

TEST_F(BackstageExportPageTest, ASwitchStoresTheValuesShownUnderTheirKindBeforeTheNextAreShown)
{
  // Set apart from the default so that showing the montage's record can be told from keeping the
  // audio file's buttons.
  GetRenderSettings(2).namedFile = true;
  Build();
  s_active = m_wave.get();
  Show();
  ChooseRange(TRenderSettings::ERangeSelection);
  m_page->m_unnamedFileButton->click();
  // Choosing on the page changes the controls alone; the record still holds the default until a
  // switch, a hide or a request stores it.
  EXPECT_EQ(TRenderSettings::ERangeWhole, GetRenderSettings(1).rangeKind) << "not stored yet";

  // The page has to store before it loads: loading first would put the montage's values into the
  // audio file's record.
  Focus(m_montage.get());
  EXPECT_EQ(TRenderSettings::ERangeSelection, GetRenderSettings(1).rangeKind);
  EXPECT_FALSE(GetRenderSettings(1).namedFile);
  EXPECT_TRUE(m_page->m_namedFileButton->isChecked()) << "the montage's own record";
  EXPECT_FALSE(SoundCloud()->isEnabled());

  // Back to the audio file: its stored values again.
  Focus(m_wave.get());
  EXPECT_EQ(int(TRenderSettings::ERangeSelection), RangeKind());
  EXPECT_TRUE(m_page->m_unnamedFileButton->isChecked());
  EXPECT_TRUE(SoundCloud()->isEnabled());

  // The Master Section's request asks the page for what it shows.
  m_page->m_namedFileButton->click();
  StoreExportPageRenderSettings();
  EXPECT_TRUE(GetRenderSettings(1).namedFile);
  // Without the page nothing happens.
  m_view.reset();
  // Destroying the page also withdraws it from ExportPage(), which the request below relies on to
  // do nothing.
  EXPECT_EQ(nullptr, ExportPage());
  StoreExportPageRenderSettings();
}

TEST_F(BackstageExportPageTest, SwitchingBetweenAnAudioFileAndAMontageMovesNeitherTheRangeNorTheResultGroup)
{
  Build();
  s_active = m_wave.get();
  Show();
  // Lets pending layout work finish, as geometry read before that would not be the final one. The
  // same is done after every switch below.
  QApplication::processEvents();
  QRect const parts = m_page->m_parts->geometry();
  QRect const result = m_page->m_renderNamedFileGroup->geometry();
  // Covers both directions and a second visit to the montage, when its options list has been shown
  // once already.
  for (TAudioObject* const document :
       {static_cast<TAudioObject*>(m_montage.get()), static_cast<TAudioObject*>(m_wave.get()),
        static_cast<TAudioObject*>(m_montage.get())})
  {
    Focus(document);
    QApplication::processEvents();
    EXPECT_EQ(m_page->m_parts->geometry(), parts);
    EXPECT_EQ(m_page->m_renderNamedFileGroup->geometry(), result);
  }
}

// Each kind keeps its own options list: a switch shows the other one, whose entries show the choices
// of their kind, also when they were stored while the page was hidden.
TEST_F(BackstageExportPageTest, EachKindsOptionsListShowsTheChoicesOfItsKindAcrossSwitches)
{
  // Searches by text within one list, because each list has its own action for the same text; null
  // means the list has no such entry.
  auto entry = [](TMenu* menu, char const* text) -> QAction*
  {
    for (QAction* const action : menu->actions())
      if (action->text() == QString::fromLatin1(text))
        return action;
    return nullptr;
  };
  Build();
  s_active = m_wave.get();
  Show();
  TMenu* const waveList = ShownOptionsList(*m_page);
  ASSERT_NE(nullptr, entry(waveList, "Fade In/Out at Boundaries"));
  QAction* const waveTail = entry(waveList, "No Reverb Tail");
  ASSERT_NE(nullptr, waveTail);
  // The entry starts unchecked from the default settings, so one trigger turns it on.
  waveTail->trigger();
  EXPECT_TRUE(waveTail->isChecked());

  Focus(m_montage.get());
  TMenu* const montageList = ShownOptionsList(*m_page);
  ASSERT_NE(waveList, montageList);
  EXPECT_TRUE(waveList->isHidden());
  EXPECT_TRUE(GetRenderSettings(1).noTail) << "stored on the switch";
  // Boundary fades are offered for audio files alone, so the montage's list is really another list
  // and not the same one refilled.
  EXPECT_EQ(nullptr, entry(montageList, "Fade In/Out at Boundaries"));
  ASSERT_NE(nullptr, entry(montageList, "No Reverb Tail"));
  EXPECT_FALSE(entry(montageList, "No Reverb Tail")->isChecked()) << "the montage's own record";
  // Bypassing the whole Master Section leaves nothing for the exclude entry to decide, so it is
  // disabled along with the choice. The audio file's list must not follow.
  entry(montageList, "Bypass Master Section")->trigger();
  EXPECT_FALSE(entry(montageList, "Exclude Master Section Bypassed Plug-ins")->isEnabled());

  Focus(m_wave.get());
  EXPECT_EQ(waveList, ShownOptionsList(*m_page));
  EXPECT_TRUE(montageList->isHidden());
  // The same action pointer is used after the switch there and back: the list is kept, not
  // rebuilt.
  EXPECT_TRUE(waveTail->isChecked());
  EXPECT_FALSE(entry(waveList, "Bypass Master Section")->isChecked());
  EXPECT_TRUE(entry(waveList, "Exclude Master Section Bypassed Plug-ins")->isEnabled());
  EXPECT_TRUE(GetRenderSettings(2).bypassMasterSection);

  Focus(m_montage.get());
  EXPECT_TRUE(entry(montageList, "Bypass Master Section")->isChecked());
  // The dependent entry must be disabled when the stored choice is loaded too, not just when the
  // user clicks.
  EXPECT_FALSE(entry(montageList, "Exclude Master Section Bypassed Plug-ins")->isEnabled());
  EXPECT_FALSE(entry(montageList, "No Reverb Tail")->isChecked());

  // Hidden, the page follows no switch; the Render section stores another choice for audio files,
  // which the kept list shows when the page shows again.
  m_view->hide();
  // Written after the hide and straight into the record, past the page. The montage was the one
  // shown, so the kept audio-file list still has the entry checked until it is refreshed.
  GetRenderSettings(1).noTail = false;
  s_active = m_wave.get();
  // Only the document is announced, to a hidden view; the page has to catch up by itself when it
  // is shown.
  m_view->ConfigureForDocument2(m_wave.get());
  Show();
  EXPECT_EQ(waveList, ShownOptionsList(*m_page));
  EXPECT_FALSE(entry(waveList, "No Reverb Tail")->isChecked());
  EXPECT_TRUE(GetRenderSettings(2).bypassMasterSection) << "stored on hide";
}

TEST_F(BackstageExportPageTest, ARefusedStartKeepsTheBackstageOpenAndRendersNothing)
{
  Build();
  s_active = m_wave.get();
  Show();
  // A named file is what needs an output folder, so this brings the folder check into play.
  m_page->m_namedFileButton->click();
  struct TCase
  {
    char const* folder;
    char const* message;
  };
  // One folder is blank but not empty, the other holds a character the check refuses.
  TCase const cases[] = {
      {"   ", "The output folder is not valid."},
      {"a:b", "The output folder is not valid."},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.folder);
    m_page->m_folderControl->setFocus();
    // Selecting everything makes the typed keys replace the text of the case before; otherwise the
    // second folder would be the spaces followed by "a:b".
    m_page->m_folderControl->selectAll();
    // Key events reach the control as a user's typing would, unlike setText.
    QTest::keyClicks(m_page->m_folderControl, c.folder);
    ::TMessageRecorder const recorder(EAnswerYes);
    m_page->m_start->click();
    // Stops here if there is no message, since front() on an empty list is undefined.
    ASSERT_EQ(1, recorder.texts.size());
    EXPECT_TRUE(recorder.texts.front().startsWith(c.message)) << qPrintable(recorder.texts.front());
    EXPECT_TRUE(m_view->isVisible());
    EXPECT_TRUE(m_page->isVisible());
    // No render was queued for this document, so the refusal came before any job was set up.
    EXPECT_FALSE(ExistAudioQueuerControllerFor(m_wave->GetId()));
    EXPECT_FALSE(QDir(QString::fromLatin1(c.folder)).exists()) << "no folder was made";
  }
}

TEST_F(BackstageExportPageTest, OnlySubPageTenOpensTheRenderFolder)
{
  Build();
  s_active = m_wave.get();
  // Takes both neighbours of 10 and a negative number. One page serves for the whole list because
  // none of these may open a folder; 10 has to come after them.
  for (int subPage : {0, 1, 3, 4, 5, 9, 11, -1})
  {
    SCOPED_TRACE(subPage);
    m_page->ActivateSubPage(subPage, 0);
    EXPECT_TRUE(m_page->GetNavigator()->GetActiveFolder().isEmpty());
  }
  m_page->ActivateSubPage(10, 0);
  EXPECT_EQ(QByteArray("Render"), m_page->GetNavigator()->GetActiveFolder());

  // Through the request: the backstage shows the page on its Render folder.
  Build();
  // On a new page, so the folder opened above does not count.
  m_view->ConfigureForDocumentType2(1);
  m_view->show();
  m_view->SwitchToPage(m_page, false);
  m_page->ActivateSubPage(10, 0);
  EXPECT_EQ(m_page, m_view->GetCurrentPage());
  EXPECT_EQ(QByteArray("Render"), m_page->GetNavigator()->GetActiveFolder());
  EXPECT_TRUE(m_page->m_start->isEnabled());
}

// The "his" group of "zBackstageExport" as the settings hold it.
QByteArray HistoryStream(int count, QList<QPair<QByteArray, QVariant>> const& pairs)
{
  // The count is written as given and not taken from the pairs, so a test can store one that
  // disagrees with the entries. Each entry is a "key" and a "val" under the same index k.
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const setting(out, "zBackstageExport");
    TTaggedOutputStream::TScopedGroup const group(out, "his", 0);
    out.SetValue(count, "cnt");
    for (int k = 0; k < pairs.size(); ++k)
    {
      WriteState_QByteArray(pairs[k].first, out, 0, "key", k);
      WriteState_QVariant(pairs[k].second, out, 0, "val", k);
    }
  }
  // Taken after the inner scope has closed both groups, so the stream is complete.
  return out.GetAsByteArray();
}

void ReadHistory(QByteArray const& bytes)
{
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  // The reader expects to stand inside the setting's group and looks for "his" from there. Empty
  // bytes are allowed: the stream is told not to throw, and the group is simply absent.
  TTaggedInputStream::TScopedGroup const setting(in, "zBackstageExport");
  ReadBackstageExportSetting(in);
}

TEST_F(BackstageExportPageTest, TheNavigatorMemoryIsReadWrittenAndKeptWhenThePageHides)
{
  // An empty map writes no group; one read back is empty.
  {
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const setting(out, "zBackstageExport");
      WriteBackstageExportSetting(out);
    }
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TTaggedInputStream::TScopedGroup const setting(in, "zBackstageExport");
    TTaggedInputStream::TScopedGroup const group(in, "his", 0);
    EXPECT_FALSE(group.Exists());
  }
  struct TCase
  {
    char const* what;
    int count;
    QList<QPair<QByteArray, QVariant>> pairs;
    TKeyValueMap expected;
  };
  // The count is an upper limit and the entries present are another: 9 counted with one present
  // gives one, 1 counted with two present gives the first, and a negative count gives none. The
  // largest int must end at the entries present too. For equal keys the later value stays, so
  // "Render" goes from 1 to 7.
  TCase const cases[] = {
      {"three, a later equal key replacing",
       3,
       {{"Render", 1}, {"Xml", 2}, {"Render", 7}},
       {{"Render", 7}, {"Xml", 2}}},
      {"more counted than present", 9, {{"Render", 1}}, {{"Render", 1}}},
      {"negative count", -4, {{"Render", 1}}, {}},
      {"huge count", 0x7fffffff, {{"Xml", 3}}, {{"Xml", 3}}},
      {"fewer counted than present", 1, {{"A", 1}, {"B", 2}}, {{"A", 1}}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The stale entry must be gone in every case, even when nothing is read, so the reader
    // replaces the map instead of adding to it.
    ExportPageHistory() = {{"stale", 1}};
    ReadHistory(HistoryStream(c.count, c.pairs));
    EXPECT_EQ(c.expected, ExportPageHistory());
  }
  // No "his" group: the map is left empty.
  ExportPageHistory() = {{"stale", 1}};
  ReadHistory(QByteArray());
  EXPECT_TRUE(ExportPageHistory().isEmpty());

  // The page starts from the stored map and writes its own back when hidden.
  ExportPageHistory() = {{"Xml", 5}};
  Build();
  // The extra parentheses keep the macro from splitting the braces at their comma.
  EXPECT_EQ((TKeyValueMap{{"Xml", 5}}), m_page->GetNavigator()->GetLastChildIds());
  s_active = m_wave.get();
  Show();
  // The second argument is remembered as the last child of the folder: "Render" gets 4, next to
  // the "Xml" entry the page started with, which it must keep.
  m_page->ActivateSubPage(10, 4);
  m_view->hide();
  EXPECT_EQ((TKeyValueMap{{"Render", 4}, {"Xml", 5}}), ExportPageHistory());
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const setting(out, "zBackstageExport");
    WriteBackstageExportSetting(out);
  }
  // Cleared so that the entries compared below can come only from the bytes just written.
  ExportPageHistory().clear();
  ReadHistory(out.GetAsByteArray());
  EXPECT_EQ((TKeyValueMap{{"Render", 4}, {"Xml", 5}}), ExportPageHistory());
}

TEST_F(BackstageExportPageTest, HidingWritesExportViewWhichANewPageRestoresAndADamagedOneIsSkipped)
{
  QString const file = GetWinConfigFileName(QStringLiteral("ExportView")).qString();
  Build();
  s_active = m_wave.get();
  Show();
  m_page->m_namedFileButton->click();
  m_page->m_folderControl->setText(QDir::tempPath());
  m_view->hide();
  ASSERT_TRUE(QFile::exists(file));

  Build();
  // Already restored by building the page, before any show.
  EXPECT_EQ(QDir::tempPath(), m_page->m_folderControl->text());

  // Text that is no stream, an empty file, and 4096 bytes of one value.
  for (QByteArray const& bytes : {QByteArray("not a tagged stream"), QByteArray(), QByteArray(4096, '\xff')})
  {
    SCOPED_TRACE(bytes.left(8).toHex().constData());
    // The old page goes before the file is overwritten, so nothing it writes on its way out can
    // replace the damaged bytes.
    m_view.reset();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    Build();
    EXPECT_TRUE(m_page->m_folderControl->text().isEmpty());
    Show();
    m_view->hide();
    // Controls are restored by object name, so a bare line edit with the page's name is enough to
    // show that the file can be read again. The holder is its parent and deletes it.
    QWidget holder;
    auto* const folder = new QLineEdit(&holder);
    folder->setObjectName(QStringLiteral("m_folderControl"));
    EXPECT_TRUE(RestoreControlSettingsFromFile(QStringLiteral("ExportView"), &holder)) << "written anew";
  }
}

TEST_F(BackstageExportPageTest, AChoiceStoredWhileThePageWasHiddenShowsWhenItShowsAgain)
{
  Build();
  s_active = m_wave.get();
  Show();
  ChooseRange(TRenderSettings::ERangeSelection);
  m_view->hide();
  EXPECT_EQ(TRenderSettings::ERangeSelection, GetRenderSettings(1).rangeKind) << "stored on hide";

  // The Render section stores another choice for audio files meanwhile; another audio file becomes
  // active while the backstage is hidden.
  GetRenderSettings(1).rangeKind = TRenderSettings::ERangeWhole;
  // Both values differ from what the page held when it was hidden, so showing its old controls
  // would fail both checks.
  GetRenderSettings(1).namedFile = true;
  auto next =
      std::make_unique<TWave>(TSamplePattern(EFormatInt16, 1, false, 48000), false, QStringLiteral("next"));
  s_active = next.get();
  // Both documents are audio files, so the kind does not change; the page cannot count on a change
  // of kind to reload the record.
  m_view->ConfigureForDocument2(next.get());
  Show();
  EXPECT_EQ(int(TRenderSettings::ERangeWhole), RangeKind());
  EXPECT_TRUE(m_page->m_namedFileButton->isChecked());
  // The local document dies at the end of this test, before the fixture's destructor runs, so the
  // view and the query must let go of it here.
  m_view.reset();
  s_active = nullptr;
}
} // namespace
