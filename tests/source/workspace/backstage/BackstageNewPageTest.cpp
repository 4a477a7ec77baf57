// The New page: its navigator, the "Custom" panels filled from the kept properties, a new audio
// file of the chosen properties, the navigator memory, and "zBackstageNew" with damaged input.
#include "tests/source/workspace/backstage/BackstageFixture.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/DocumentTemplates.h"
#include "platform/ambrel/TActionListBox.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/documents/TMontageSamplePatternConfig.h"
#include "source/documents/TWave.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastFactory.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "support/TScopedConfigHome.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

namespace
{
// Drives the New page through a main window: a test shows the page, picks a folder or child entry
// in the navigator, sets the combo boxes and runs the default action, then reads the outcome from
// the project's document list. The page's choices live in process-wide objects for the audio file
// pattern, the navigator history and the montage properties, so the fixture or the test itself
// puts them back. The montage and podcast factories are globals too, and a test makes its own when
// none is set. The last test leaves the page alone and passes the settings through tagged streams
// in memory.
QList<int> ItemValues(QComboBox const* combo)
{
  QList<int> values;
  for (int i = 0; i < combo->count(); ++i)
    values << combo->itemData(i).toInt();
  return values;
}

// The entries the navigator shows below its open folder, top down (the indented buttons).
QList<QAction*> ShownChildren(TNavigatorMenu const& navigator)
{
  QList<QAction*> shown;
  // Layout order gives the top-down order. An item without a widget, or with one that is no
  // QToolButton, casts to null and is skipped. isHidden looks at the button's own state, so a
  // parent that is off screen does not empty the list.
  for (int i = 0; i < navigator.layout()->count(); ++i)
    if (auto* const button = qobject_cast<QToolButton*>(navigator.layout()->itemAt(i)->widget()))
      if (!button->isHidden() && button->contentsMargins().left() > 0)
        shown << button->defaultAction();
  return shown;
}

// Keeps the two process-wide settings these tests overwrite, so that one test's choices do not
// become the next one's start values.
class BackstageNewPageTest : public BackstageTest
{
protected:
  void SetUp() override
  {
    BackstageTest::SetUp();
    // Copied once the base has made the main window, so what comes back later is the state right
    // after that start.
    m_savedPattern = NewAudioFilePattern();
    m_savedHistory = NewPageHistory();
  }
  void TearDown() override
  {
    // Both functions return references to the globals, so assigning to the call restores them.
    // This comes before the base class deletes the window.
    NewAudioFilePattern() = m_savedPattern;
    NewPageHistory() = m_savedHistory;
    BackstageTest::TearDown();
  }
  // The cast relies on the page of this kind being a TBackstageNewPage. The view belongs to the
  // workspace, so this works only between SetUp and TearDown.
  TBackstageNewPage& Page() { return *static_cast<TBackstageNewPage*>(View().PageOfKind(EBackstageNew)); }

  TSamplePattern m_savedPattern;
  TKeyValueMap m_savedHistory;
};
} // namespace

TEST_F(BackstageNewPageTest, FirstShowOpensTheAudioFileFolderOnItsCustomPanel)
{
  // Set before the page is shown, because the panel is filled from it: the 2 channels, 16 bits and
  // 44100 expected below come from here.
  NewAudioFilePattern() = TSamplePattern(EFormatInt16, 2, true, 44100);
  m_workspace->show();
  ShowBackstagePage(EBackstageNew, 0);
  TNavigatorMenu& navigator = *Page().GetNavigator();
  EXPECT_EQ(navigator.GetActiveFolder(), QByteArray("Wave"));
  QList<QAction*> const children = ShownChildren(navigator);
  ASSERT_EQ(children.size(), 2);
  // An entry's data is its number: 2 is "Custom" and 3 "From Current File". The same numbers are
  // stored in the history and used to trigger a child.
  EXPECT_EQ(children[0]->data().toInt(), 2);
  EXPECT_EQ(children[1]->data().toInt(), 3);
  // No active audio file: "From Current File" is off, so "Custom" was chosen.
  EXPECT_FALSE(children[1]->isEnabled());
  EXPECT_TRUE(children[0]->isChecked());
  EXPECT_EQ(Page().m_stack->currentWidget(), Page().m_waveCreateBlank);
  // The lists are compared whole and in order, so an added, missing or moved choice fails too.
  EXPECT_EQ(ItemValues(Page().m_channelsWave), (QList<int>{1, 2}));
  EXPECT_EQ(ItemValues(Page().m_bits), (QList<int>{8, 16, 20, 24, -32}));
  EXPECT_EQ(ComboBox::GetSelectedInt(Page().m_channelsWave, 0), 2);
  EXPECT_EQ(ComboBox::GetSelectedInt(Page().m_bits, 0), 16);
  EXPECT_EQ(GetSelectedSampleRate(Page().m_sampleRateWave), 44100);
  // "Create Podcast" makes a podcast at once when there is no template, opens it in its window and
  // leaves the backstage.
  ASSERT_NE(navigator.FindStableAction("Podcast"), nullptr);
  EXPECT_TRUE(navigator.FindStableAction("Podcast")->isEnabled());
  TScopedConfigHome const home;
  // Filled only if no factory is set. The global gets a plain pointer, so this owner must outlive
  // its use, and later tells whether there is something to reset.
  std::unique_ptr<TPodcastFactory> ownFactory;
  if (!g_podcastFactory)
  {
    ownFactory = std::make_unique<TPodcastFactory>();
    g_podcastFactory = ownFactory.get();
  }
  navigator.FindStableAction("Podcast")->trigger();
  TPodcastDoc* podcast = nullptr;
  // Triggering the action hands back no document, so the podcast is found by its type.
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const found = qobject_cast<TPodcastDoc*>(document))
      podcast = found;
  ASSERT_NE(podcast, nullptr);
  EXPECT_EQ(podcast->GetItemCount(), 2);
  EXPECT_FALSE(GetViewsOf(podcast).isEmpty());
  EXPECT_FALSE(Page().isVisible());
  EXPECT_TRUE(GetProject().CloseDocument(podcast, nullptr));
  if (ownFactory)
    g_podcastFactory = nullptr;
  // Creating the podcast left the backstage, so the page has to be shown again before its folders
  // are used.
  ShowBackstagePage(EBackstageNew, 0);

  // The montage folder: its "Custom" panel with one fixed stereo choice.
  ASSERT_TRUE(navigator.TriggerFolderAction("AudioMontage", false));
  QList<QAction*> const montage = ShownChildren(navigator);
  ASSERT_EQ(montage.size(), 3);
  EXPECT_EQ(montage[0]->data().toInt(), 5);
  EXPECT_EQ(montage[1]->data().toInt(), 6);
  EXPECT_EQ(montage[2]->data().toInt(), 7);
  EXPECT_EQ(montage[2]->text(), "From Template");
  EXPECT_FALSE(montage[1]->isEnabled());
  EXPECT_EQ(Page().m_stack->currentWidget(), Page().m_montageCreateBlank);
  // The one item has the value 1 although the choice is stereo, so this value is not a channel
  // count.
  EXPECT_EQ(ItemValues(Page().m_channelsMontage), QList<int>{1});
  EXPECT_FALSE(Page().m_channelsMontage->isEnabled());

  // Hiding keeps the last child of each folder for the next start.
  View()._Hide();
  EXPECT_EQ(NewPageHistory().value("Wave").toInt(), 2);
  EXPECT_EQ(NewPageHistory().value("AudioMontage").toInt(), 5);
  // The kind is that of the folder opened last, while the history above still has an entry for
  // both folders.
  EXPECT_EQ(Page().GetKindKey(), QByteArray("AudioMontage"));
  m_workspace->hide();
}

TEST_F(BackstageNewPageTest, CustomCreatesTheChosenAudioFileAndKeepsItsProperties)
{
  m_workspace->show();
  ShowBackstagePage(EBackstageNew, 1);
  ASSERT_EQ(Page().m_stack->currentWidget(), Page().m_waveCreateBlank);
  FillSampleRateCombo(Page().m_sampleRateWave, 96000, nullptr);
  // Signals are let through, as when the user picks an entry, so slots connected to the combo box
  // run.
  SelectSampleRateInCombo(Page().m_sampleRateWave, 96000, BDoNotBlockSignals);
  ASSERT_TRUE(ComboBox::SelectFromInt(Page().m_channelsWave, 1, BDoNotBlockSignals));
  ASSERT_TRUE(ComboBox::SelectFromInt(Page().m_bits, 24, BDoNotBlockSignals));
  Page().DoDefaultAction();
  QList<TDocument*> const documents = GetProject().GetDocuments();
  // Counting on exactly one document works because the fixture's TearDown deletes those of the
  // test before.
  ASSERT_EQ(documents.size(), 1);
  auto* const wave = qobject_cast<TWave*>(documents.first());
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->m_channelCount, 1);
  EXPECT_EQ(wave->GetSignedBitCount(), 24);
  EXPECT_EQ(wave->m_sampleRate, 96000);
  TSamplePattern const& kept = NewAudioFilePattern();
  EXPECT_EQ(kept.m_channelCount, 1);
  EXPECT_TRUE(kept.m_interleaved);
  EXPECT_EQ(kept.GetSignedBitCount(), 24);
  EXPECT_EQ(kept.m_sampleRate, 96000);
  // The next "Custom" panel shows the same choices.
  Page().GetNavigator()->TriggerCheckableChildAction(2);
  EXPECT_EQ(ComboBox::GetSelectedInt(Page().m_channelsWave, 0), 1);
  EXPECT_EQ(ComboBox::GetSelectedInt(Page().m_bits, 0), 24);
  EXPECT_EQ(GetSelectedSampleRate(Page().m_sampleRateWave), 96000);
  m_workspace->hide();
}

TEST_F(BackstageNewPageTest, CustomCreatesAnEmptyMontageOfTheChosenRateAndMode)
{
  // The fixture does not keep the montage properties, so this test copies them and assigns them
  // back at the end.
  TMontageSamplePatternConfig const kept = NewMontageProperties();
  // The test sets no control for the mode. It goes in through the kept properties, and the same 3
  // must come out as the new montage's media mode.
  NewMontageProperties().m_channelMode = 3;
  m_workspace->show();
  ShowBackstagePage(EBackstageNew, 1);
  ASSERT_TRUE(Page().GetNavigator()->TriggerFolderAction("AudioMontage", false));
  ASSERT_EQ(Page().m_stack->currentWidget(), Page().m_montageCreateBlank);
  FillSampleRateCombo(Page().m_sampleRateMontage, 48000, nullptr);
  SelectSampleRateInCombo(Page().m_sampleRateMontage, 48000, BDoNotBlockSignals);
  Page().DoDefaultAction();
  QList<TDocument*> const documents = GetProject().GetDocuments();
  ASSERT_EQ(documents.size(), 1);
  auto* const montage = qobject_cast<TMontage*>(documents.first());
  ASSERT_NE(montage, nullptr);
  EXPECT_EQ(montage->m_sampleRate, 48000);
  EXPECT_EQ(montage->m_channelCount, 2);
  EXPECT_EQ(montage->GetMediaMode(), 3);
  EXPECT_TRUE(montage->GetClips().empty());
  EXPECT_EQ(montage->GetTrackCount(), 1);
  // Setting up the single track must not count as an edit: there is no undo step and the montage
  // is unchanged.
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), 0);
  EXPECT_FALSE(montage->IsChanged());
  EXPECT_EQ(NewMontageProperties().m_pattern.m_sampleRate, 48000);
  NewMontageProperties() = kept;
  m_workspace->hide();
}

TEST_F(BackstageNewPageTest, FromTemplateListsTheTemplatesAndCreatesANewMontageOfOne)
{
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  std::unique_ptr<TMontageFactory> own;
  // Writing the template below dereferences the global factory, so one must exist by then.
  if (!g_montageFactory)
  {
    own = std::make_unique<TMontageFactory>();
    g_montageFactory = own.get();
  }
  m_workspace->show();
  // Run once before and once after a template is written, to see the list filled anew. A failed
  // ASSERT leaves only this lambda, which must return nothing for the macro to compile.
  auto const showTemplates = [this]
  {
    ShowBackstagePage(EBackstageNew, 2);
    TNavigatorMenu* const navigator = Page().GetNavigator();
    ASSERT_TRUE(navigator->TriggerFolderAction("AudioMontage", false));
    navigator->FindChildAction(7)->trigger();
    ASSERT_EQ(Page().m_stack->currentWidget(), Page().m_menuPage);
  };
  // None yet: a header says so, and Create has nothing to run.
  showTemplates();
  // The row count is 1 both here and with one template saved, so only the text and the Create
  // button tell the two apart.
  ASSERT_EQ(Page().m_list->count(), 1);
  EXPECT_EQ(Page().m_list->item(0)->text(), "No template has been saved yet");
  EXPECT_FALSE(Page().m_create->isEnabled());

  {
    // The source and the template object end with this block, before the list is read again. The
    // rate 96000 and the track name "Room" are the marks by which the created montage is
    // recognized.
    TMontage source(TSamplePattern(0x8105, 2, true, 96000), 0, "Source");
    source.GetTrack(0)->m_name = "Room";
    TMontage::TMontageTemplateOptions options;
    std::unique_ptr<TMontage> const templ(source.BuildTemplate(options));
    ASSERT_TRUE(WriteDocTemplate(*templ, *g_montageFactory, "Room tone", nullptr));
  }
  showTemplates();
  ASSERT_EQ(Page().m_list->count(), 1);
  EXPECT_EQ(Page().m_list->item(0)->text(), "Room tone");
  ASSERT_TRUE(Page().m_create->isEnabled());
  Page().DoDefaultAction();
  QList<TDocument*> const documents = GetProject().GetDocuments();
  ASSERT_EQ(documents.size(), 1);
  auto* const montage = qobject_cast<TMontage*>(documents.first());
  ASSERT_NE(montage, nullptr);
  EXPECT_EQ(montage->m_sampleRate, 96000);
  EXPECT_EQ(montage->GetTrack(0)->m_name, "Room");
  // The new montage is a document of its own: it has no user file name and starts unchanged.
  EXPECT_FALSE(montage->HasUserFileName());
  EXPECT_FALSE(montage->IsChanged());
  EXPECT_FALSE(View().isVisible());
  m_workspace->hide();
  if (own)
    g_montageFactory = nullptr;
}

TEST_F(BackstageNewPageTest, SettingRoundTripAndDamagedPatterns)
{
  // The writer takes only the stream and reads the globals, so the values to write are swapped in
  // for the call and the former ones put back.
  auto write = [](TSamplePattern const& pattern, TKeyValueMap const& history)
  {
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    {
      // The group has its own block so that it is closed before the bytes are taken.
      TTaggedOutputStream::TScopedGroup const group(out, "zBackstageNew");
      TSamplePattern const saved = NewAudioFilePattern();
      TKeyValueMap const savedHistory = NewPageHistory();
      NewAudioFilePattern() = pattern;
      NewPageHistory() = history;
      WriteBackstageNewSetting(out);
      NewAudioFilePattern() = saved;
      NewPageHistory() = savedHistory;
    }
    return out.GetAsByteArray();
  };
  auto read = [](QByteArray const& bytes)
  {
    // The checksum is verified on reading, so the bad patterns further down are written as
    // well-formed streams and not made by altering bytes.
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const group(in, "zBackstageNew");
    ReadBackstageNewSetting(in);
  };
  TSamplePattern const mono24(EFormatInt24, 1, true, 96000);
  QByteArray const good = write(mono24, {{"Wave", 3}, {"AudioMontage", 5}});
  // Start values that differ from the written ones, so that the equality below can only come from
  // reading.
  NewAudioFilePattern() = TSamplePattern(EFormatInt16, 2, true, 44100);
  NewPageHistory().clear();
  read(good);
  EXPECT_EQ(NewAudioFilePattern(), mono24);
  EXPECT_EQ(NewPageHistory(), (TKeyValueMap{{"Wave", 3}, {"AudioMontage", 5}}));

  struct Case
  {
    int channels;
    int rate;
  };
  // Each case has one bad field beside a usable one. The pattern is refused as a whole: with 9
  // channels at 44100, the rate is not taken either and mono24 keeps its 96000.
  for (Case const c : {Case{0, 44100}, Case{9, 44100}, Case{2, 0}, Case{2, -48000}})
  {
    TSamplePattern bad(EFormatInt16, 2, true, 44100);
    // Overwritten after construction, so exactly these values reach the stream.
    bad.m_channelCount = c.channels;
    bad.m_sampleRate = c.rate;
    QByteArray const bytes = write(bad, {});
    NewAudioFilePattern() = mono24;
    // The stale entry shows that reading replaces the history and does not merge into it, even
    // when the pattern beside it is refused.
    NewPageHistory() = {{"Stale", 1}};
    read(bytes);
    EXPECT_EQ(NewAudioFilePattern(), mono24) << c.channels << " " << c.rate;
    // An empty history writes no "his": the map read is empty.
    EXPECT_TRUE(NewPageHistory().isEmpty());
  }
}
