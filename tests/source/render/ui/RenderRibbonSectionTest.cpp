// The Render ribbon section in a ribbon, offscreen: built under key 23 with its controls, shown for
// audio files and montages only, the values shown stored under the kind they belong to when the
// focus moves or the section hides, the window-control file "RenderRibbon" written on hide and read
// only at build (a damaged one skipped), the reload, a refused Start, the widths its Output panel
// offers, and a choice that reaches the page's options and survives a restart.
#include "source/render/ui/RenderRibbonSection.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/WindowConfig.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/TRenderUiHelper.h"
#include "source/renderjobs/RenderQueue.h"
#include "support/TScopedConfigHome.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace montage_test;

TEST(RenderRibbonSection, TheOutputPanelOffersWidthsForTheRoomLeft)
{
  QWidget host;
  TRibbonControl ribbon(&host, nullptr, nullptr);
  TRenderSection section(&ribbon);
  EXPECT_EQ(QByteArray("Render"), section.GetName());
  EXPECT_EQ(ribbon.SectionTitle(23), section.Title());
  ASSERT_NE(nullptr, section.OutputPanel());
  EXPECT_EQ(QStringLiteral("Output"), section.OutputPanel()->GetTitle());
  EXPECT_EQ(5, section.Panels().size());
  for (TRibbonPanel* panel :
       {section.SourcePanel(), section.ResultPanel(), section.OptionsPanel(), section.RenderPanel()})
    panel->resize(100, 80);

  struct TCase
  {
    int space; // the section's width less the four other panels and 100
    QList<int> widths;
  };
  TCase const cases[] = {
      {1000, {200, 300, 400, 500, 600}},
      {400, {200, 300, 400}},
      {350, {250, 350}},
      {250, {250}},
      {50, {100}},
      {199, {199}},
      {100, {100}},
      {-300, {100}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.space);
    section.resize(c.space + 400 + 100, 90);
    EXPECT_EQ(c.widths, section.OutputPanel()->CandidateWidths());
    EXPECT_EQ(c.widths, OutputPanelWidths(c.space));
  }

  // Without one of the five panels there is nothing to offer.
  delete section.OptionsPanel();
  EXPECT_TRUE(section.OutputPanel()->CandidateWidths().isEmpty());
}

namespace
{
TAudioObject* s_active = nullptr;

// The Start button of the section's Render panel, as the user finds it by its text.
QToolButton* StartButtonOf(TRenderSection const& section)
{
  for (QToolButton* button : section.RenderPanel()->findChildren<QToolButton*>())
    if (button->text() == QLatin1String("Start"))
      return button;
  return nullptr;
}

QString ConfigFile()
{
  return GetWinConfigFileName(QStringLiteral("RenderRibbon")).qString();
}

// What "RenderRibbon" holds for the line edit of that name; null when the file has no such value.
QString StoredText(QString const& name)
{
  QWidget holder;
  auto* const edit = new QLineEdit(&holder);
  edit->setObjectName(name);
  edit->setText(QStringLiteral("<none>"));
  return RestoreControlSettingsFromFile(QStringLiteral("RenderRibbon"), &holder) ? edit->text() : QString();
}

void WriteStoredText(QString const& name, QString const& text)
{
  QWidget holder;
  auto* const edit = new QLineEdit(&holder);
  edit->setObjectName(name);
  edit->setText(text);
  ASSERT_TRUE(WriteControlSettingsToFile(QStringLiteral("RenderRibbon"), &holder));
}

class RenderRibbonSectionTest : public ::testing::Test
{
protected:
  RenderRibbonSectionTest() : m_media(nullptr)
  {
    SetApplicationDocManager(&m_manager);
    m_previousQuery = SetActiveAudioObjectQuery([]() { return s_active; });
    m_savedWave = GetRenderSettings(1);
    m_savedMontage = GetRenderSettings(2);
    m_savedFlags = RenderSettingsFlags();
    GetRenderSettings(1) = TRenderSettings();
    GetRenderSettings(2) = TRenderSettings();
    RenderSettingsFlags() = TRenderSettingsFlags();
    RegisterRenderRibbonSection();
    m_wave =
        std::make_unique<TWave>(TSamplePattern(EFormatInt16, 2, false, 44100), false, QStringLiteral("pair"));
    m_montage = std::make_unique<TMontage>(&m_manager);
    m_montage->m_sampleRate = 44100;
    m_montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  }
  ~RenderRibbonSectionTest() override
  {
    m_host.reset();
    s_active = nullptr;
    m_montage.reset();
    m_wave.reset();
    DeleteCondemnedAudioFiles();
    TRibbonControl::RegisterSectionBuilder(23, nullptr);
    GetRenderSettings(1) = m_savedWave;
    GetRenderSettings(2) = m_savedMontage;
    RenderSettingsFlags() = m_savedFlags;
    SetActiveAudioObjectQuery(m_previousQuery);
    SetApplicationDocManager(nullptr);
  }

  // A shown window holding a ribbon made by its builders, as the main window holds it.
  void Build()
  {
    m_host.reset();
    m_host = std::make_unique<QWidget>();
    auto* const layout = new QVBoxLayout(m_host.get());
    m_ribbon = new TRibbonControl(m_host.get(), nullptr, nullptr);
    layout->addWidget(m_ribbon);
    m_host->resize(1600, 300);
    m_host->show();
    m_section = RenderSectionOf(m_ribbon);
    ASSERT_NE(nullptr, m_section);
  }

  // The focus on the document (the active audio object follows it).
  void Focus(QObject* document)
  {
    s_active = qobject_cast<TAudioObject*>(document);
    m_ribbon->ConfigureForDocument(document);
  }

  void ShowSection()
  {
    ASSERT_TRUE(m_ribbon->ActivateSectionByKey(23, true, false));
    ASSERT_TRUE(m_section->isVisible());
  }

  // Another section in front: the Render section hides.
  void ShowOtherSection()
  {
    for (int i = 0; m_ribbon->SectionAt(i); ++i)
      if (m_ribbon->SectionAt(i) != m_section && m_ribbon->SectionAt(i)->IsShown())
      {
        ASSERT_TRUE(m_ribbon->SetCurrentSection(i, false));
        break;
      }
    ASSERT_FALSE(m_section->isVisible());
  }

  QComboBox* RangeList() const { return m_section->SourcePanel()->findChildren<QComboBox*>().value(0); }
  QRadioButton* Result(QString const& text) const
  {
    for (QRadioButton* button : m_section->ResultPanel()->findChildren<QRadioButton*>())
      if (button->text() == text)
        return button;
    return nullptr;
  }
  template<typename T> T* Named(QString const& name) const { return m_section->findChild<T*>(name); }

  TScopedConfigHome m_home;
  TDocManager m_manager;
  TFakeMedia m_media;
  TActiveAudioObjectQuery m_previousQuery = nullptr;
  TRenderSettings m_savedWave;
  TRenderSettings m_savedMontage;
  TRenderSettingsFlags m_savedFlags;
  std::unique_ptr<TWave> m_wave;
  std::unique_ptr<TMontage> m_montage;
  std::unique_ptr<QWidget> m_host;
  TRibbonControl* m_ribbon = nullptr;
  TRenderSection* m_section = nullptr;
};

TEST_F(RenderRibbonSectionTest, TheBuilderEntersTheSectionUnderItsKeyWithItsControls)
{
  Build();
  EXPECT_EQ(m_section, m_ribbon->SectionOfKey(23));
  EXPECT_GE(m_ribbon->IndexOfSection(m_section), 0);
  EXPECT_EQ(QByteArray("ActActivateRibbonRender"), m_section->GetActionName());
  EXPECT_EQ(0, m_section->GetType());
  EXPECT_FALSE(m_section->IsShown());
  QStringList titles;
  for (TRibbonPanel const* panel : m_section->Panels())
    titles << panel->GetTitle();
  EXPECT_EQ((QStringList{"Source", "Result", "Output", "Options", "Render"}), titles);
  EXPECT_EQ(QStringLiteral("RibbonRender::Options"), m_section->SourcePanel()->objectName());
  EXPECT_TRUE(m_section->OutputPanel()->property("_ambrel_ExpandableRibbonPanel").isValid());
  ASSERT_NE(nullptr, StartButtonOf(*m_section));
  EXPECT_EQ(QStringLiteral("Start"), StartButtonOf(*m_section)->text());
  EXPECT_EQ(
      QByteArray("ActStartRender"),
      StartButtonOf(*m_section)->defaultAction()->property("_ambrel_RelatedActionForShortcut").toByteArray());
  EXPECT_NE(nullptr, Named<TFileTitleControl>("FileTitle"));
  EXPECT_NE(nullptr, Named<TFolderNameControl>("FolderControl"));
  for (char const* text : {"In Place", "Unnamed File", "Named File"})
    EXPECT_NE(nullptr, Result(text)) << text;

  // Shown exactly for an audio file or a montage; In Place only for the audio file.
  TPodcastDoc podcast;
  struct TCase
  {
    char const* what;
    QObject* document;
    bool shown;
    QStringList ranges;
  };
  TCase const cases[] = {
      {"audio file", m_wave.get(), true, {"Whole File", "Selected Audio Range", "Specific Region"}},
      {"podcast", &podcast, false, {"Whole File", "Selected Audio Range", "Specific Region"}},
      {"montage", m_montage.get(), true, {"Whole Montage", "Specific Region"}},
      {"none", nullptr, false, {"Whole Montage", "Specific Region"}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    s_active = qobject_cast<TAudioObject*>(c.document) ? qobject_cast<TAudioObject*>(c.document) : s_active;
    EXPECT_EQ(c.shown, ConfigureRenderSectionForDocument(m_ribbon, c.document));
    EXPECT_EQ(c.shown, m_section->IsShown());
    // Nothing is loaded for the other kinds: the list stays the last document's.
    QStringList ranges;
    for (int i = 0; i < RangeList()->count(); ++i)
      ranges << RangeList()->itemText(i);
    EXPECT_EQ(c.ranges, ranges);
  }
  s_active = m_wave.get();
  ConfigureRenderSectionForDocument(m_ribbon, m_wave.get());
  ShowSection();
  EXPECT_TRUE(Result("In Place")->isVisible());
  s_active = m_montage.get();
  ConfigureRenderSectionForDocument(m_ribbon, m_montage.get());
  EXPECT_FALSE(Result("In Place")->isVisible());
  EXPECT_TRUE(Result("Unnamed File")->isVisible());
}

TEST_F(RenderRibbonSectionTest, FocusChangesStoreTheValuesShownUnderTheirKindBeforeLoading)
{
  GetRenderSettings(2).namedFile = true;
  Build();
  Focus(m_wave.get());
  ShowSection();
  RangeList()->setCurrentIndex(RangeList()->findData(int(TRenderSettings::ERangeSelection)));
  Result("Unnamed File")->click();
  EXPECT_EQ(TRenderSettings::ERangeWhole, GetRenderSettings(1).rangeKind) << "not stored yet";

  // A montage after the audio file, the section in front: the file's values are stored first.
  Focus(m_montage.get());
  EXPECT_EQ(TRenderSettings::ERangeSelection, GetRenderSettings(1).rangeKind);
  EXPECT_FALSE(GetRenderSettings(1).namedFile);
  EXPECT_TRUE(Result("Named File")->isChecked()) << "the montage's own record";

  // A podcast while the section shows the montage's values: the hide stores them under the montage
  // kind and writes "RenderRibbon"; nothing is loaded.
  ShowSection();
  Result("Unnamed File")->click();
  QFile::remove(ConfigFile());
  s_active = nullptr;
  TPodcastDoc podcast;
  m_ribbon->ConfigureForDocument(&podcast);
  EXPECT_FALSE(m_section->IsShown());
  EXPECT_FALSE(m_section->isVisible());
  EXPECT_FALSE(GetRenderSettings(2).namedFile);
  EXPECT_FALSE(GetRenderSettings(1).namedFile);
  EXPECT_TRUE(QFile::exists(ConfigFile()));
}

TEST_F(RenderRibbonSectionTest, HidingWritesTheFileWhichIsReadOnlyWhenTheSectionIsBuilt)
{
  Build();
  Focus(m_wave.get());
  ShowSection();
  auto* const title = Named<TFileTitleControl>("FileTitle");
  title->setFocus();
  title->selectAll();
  QTest::keyClicks(title, "Take 7");
  ShowOtherSection();
  EXPECT_EQ(QStringLiteral("Take 7"), StoredText("FileTitle"));
  EXPECT_EQ(QStringLiteral("Take 7"), GetRenderSettings(1).fileTitle);

  // Shown again, the section keeps its own values: the file is not read.
  WriteStoredText("FileTitle", "From the file");
  ShowSection();
  EXPECT_EQ(QStringLiteral("Take 7"), title->text());

  // A new ribbon reads it at build (the old one wrote it as it went).
  m_host.reset();
  WriteStoredText("FolderControl", QDir::tempPath());
  Build();
  EXPECT_EQ(QDir::tempPath(), Named<TFolderNameControl>("FolderControl")->text());
}

TEST_F(RenderRibbonSectionTest, ADamagedFileIsSkippedAndWrittenAnewOnTheNextHide)
{
  for (QByteArray const& bytes : {QByteArray("not a tagged stream"), QByteArray(), QByteArray(4096, '\xff')})
  {
    SCOPED_TRACE(bytes.left(8).toHex().constData());
    QString const file = ConfigFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    Build();
    EXPECT_TRUE(Named<TFolderNameControl>("FolderControl")->text().isEmpty());
    EXPECT_TRUE(Named<TFileTitleControl>("FileTitle")->text().isEmpty());
    Focus(m_wave.get());
    ShowSection();
    ShowOtherSection();
    EXPECT_FALSE(StoredText("FolderControl").isNull()) << "written whole again";
  }
}

TEST_F(RenderRibbonSectionTest, ASameKindSwitchWhileHiddenShowsAChoiceStoredMeanwhile)
{
  Build();
  Focus(m_wave.get());
  ShowSection();
  ShowOtherSection();
  // The page stores another choice for audio files; then another audio file gets the focus.
  GetRenderSettings(1).rangeKind = TRenderSettings::ERangeSelection;
  GetRenderSettings(1).namedFile = true;
  auto next =
      std::make_unique<TWave>(TSamplePattern(EFormatInt16, 1, false, 48000), false, QStringLiteral("next"));
  Focus(next.get());
  ShowSection();
  EXPECT_EQ(int(TRenderSettings::ERangeSelection), RangeList()->currentData().toInt());
  EXPECT_TRUE(Result("Named File")->isChecked());

  // While it is seen, a switch keeps what it shows (stored first).
  Result("Unnamed File")->click();
  Focus(m_wave.get());
  EXPECT_TRUE(Result("Unnamed File")->isChecked());
  EXPECT_FALSE(GetRenderSettings(1).namedFile);
  m_host.reset();
  s_active = nullptr;
}

TEST_F(RenderRibbonSectionTest, ReloadShowsTheStoredOptionsOfTheActiveDocumentOnly)
{
  Build();
  Focus(m_wave.get());
  ShowSection();
  GetRenderSettings(1).noTail = true;
  GetRenderSettings(1).namedFile = false;

  s_active = nullptr;
  ReloadRenderSection(m_ribbon);
  EXPECT_FALSE(m_section->Helper().GetWorkingSettings().noTail);
  EXPECT_TRUE(Result("Named File")->isChecked());

  s_active = m_wave.get();
  ReloadRenderSection(m_ribbon);
  EXPECT_TRUE(m_section->Helper().GetWorkingSettings().noTail);
  EXPECT_TRUE(Result("Unnamed File")->isChecked());

  // The store asks the section for what it shows.
  Result("Named File")->click();
  StoreRenderSectionSettings(m_ribbon);
  EXPECT_TRUE(GetRenderSettings(1).namedFile);
  // A ribbon without the section: nothing happens.
  StoreRenderSectionSettings(nullptr);
  ReloadRenderSection(nullptr);
  EXPECT_FALSE(ConfigureRenderSectionForDocument(nullptr, m_wave.get()));
}

TEST_F(RenderRibbonSectionTest, StartAsksTheOptionsToRenderAndARefusalChangesNothing)
{
  Build();
  Focus(m_wave.get());
  ShowSection();
  auto* const folder = Named<TFolderNameControl>("FolderControl");
  folder->setFocus();
  folder->selectAll();
  QTest::keyClicks(folder, "   ");
  ::TMessageRecorder const recorder(EAnswerYes);
  StartButtonOf(*m_section)->click();
  ASSERT_EQ(1, recorder.texts.size());
  EXPECT_TRUE(recorder.texts.front().startsWith("The output folder is not valid."))
      << qPrintable(recorder.texts.front());
  EXPECT_TRUE(m_section->isVisible());
  EXPECT_FALSE(ExistAudioQueuerControllerFor(m_wave->GetId())) << "nothing was rendered";
}

TEST_F(RenderRibbonSectionTest, AChoiceInTheRibbonReachesThePageAndSurvivesARestart)
{
  Build();
  Focus(m_wave.get());
  ShowSection();
  RangeList()->setCurrentIndex(RangeList()->findData(int(TRenderSettings::ERangeSelection)));
  Result("Unnamed File")->click();
  ShowOtherSection();

  // The page's options for the next audio file show the ribbon's choice.
  auto next =
      std::make_unique<TWave>(TSamplePattern(EFormatInt16, 1, false, 48000), false, QStringLiteral("next"));
  s_active = next.get();
  {
    QWidget page;
    auto* const range = new QComboBox(&page);
    auto* const unnamed = new QRadioButton(&page);
    auto* const named = new QRadioButton(&page);
    TRenderUiHelper options(true);
    options.SetUnnamedFileButton(unnamed);
    options.SetNamedFileButton(named);
    options.SetPartControls(nullptr, nullptr, range, nullptr, nullptr);
    options.ConfigureForDocument(next.get(), false);
    EXPECT_EQ(int(TRenderSettings::ERangeSelection), range->currentData().toInt());
    EXPECT_TRUE(unnamed->isChecked());
  }

  // The program quits (its window goes, then the setting is written) and starts again (read back
  // into fresh records).
  m_host.reset();
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "RenderSettings");
    WriteRenderSettingsSetting(out);
  }
  QByteArray const bytes = out.GetAsByteArray();
  GetRenderSettings(1) = TRenderSettings();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  {
    TTaggedInputStream::TScopedGroup const group(in, "RenderSettings");
    ReadRenderSettingsSetting(in);
  }
  Build();
  Focus(next.get());
  ShowSection();
  EXPECT_EQ(int(TRenderSettings::ERangeSelection), RangeList()->currentData().toInt());
  EXPECT_TRUE(Result("Unnamed File")->isChecked());
  m_host.reset();
  s_active = nullptr;
}
} // namespace
