// The render options over plain widgets, offscreen: the range lists per document kind, kinds the
// list does not offer, the region list, the options list per state and its two rules, the checks
// before a render, a montage's stored In Place, and the automatic output name and the hints.
#include "source/render/ui/TRenderUiHelper.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/THintMenu.h"
#include "platform/ambrel/TMenu.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/renderjobs/RenderQueue.h"
#include "support/HintMenuLook.h"
#include "support/TScopedConfigHome.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace montage_test;

namespace
{
// The document the installed query returns. It has to name the document under test before the
// helper is configured, and is cleared before that document is deleted.
TAudioObject* s_active = nullptr;

QStringList Texts(QComboBox const& box)
{
  QStringList texts;
  for (int i = 0; i < box.count(); ++i)
    texts << box.itemText(i);
  return texts;
}

// Reads the range kinds behind the texts. An entry without data would read as 0, which is also the
// kind of "Selected Audio Range", so the tests compare the texts as well.
QList<int> Values(QComboBox const& box)
{
  QList<int> values;
  for (int i = 0; i < box.count(); ++i)
    values << box.itemData(i).toInt();
  return values;
}

// The visible entries of the options list; sections and separators as "|" and "[title]".
QStringList Entries(QMenu const& menu)
{
  QStringList entries;
  for (QAction const* action : menu.actions())
  {
    if (!action->isVisible())
      continue;
    // Qt shows a menu section as a separator with a text, so "[Artifacts]" is a heading and "|" a
    // plain line.
    if (action->isSeparator())
      entries << (action->text().isEmpty() ? QStringLiteral("|") : "[" + action->text() + "]");
    else
      entries << action->text();
  }
  return entries;
}

// Returns the first action with exactly this text, hidden ones included, or null. Tests look an
// entry up again after the menu may have been refilled, as a refill can replace the actions.
QAction* Entry(QMenu const& menu, QString const& text)
{
  for (QAction* action : menu.actions())
    if (action->text() == text)
      return action;
  return nullptr;
}

// Gives every test default render records and flags. These are process-wide, so the constructor
// saves them and the destructor puts them back; otherwise one test's choices would be loaded by
// the next.
class RenderUiHelperTest : public ::testing::Test
{
protected:
  RenderUiHelperTest() : m_media(nullptr)
  {
    // Installed before the documents are made and removed only after they are gone.
    SetApplicationDocManager(&m_manager);
    m_previousQuery = SetActiveAudioObjectQuery([]() { return s_active; });
    // Copies, not references: the records themselves are overwritten with defaults just below.
    m_savedWave = GetRenderSettings(1);
    m_savedMontage = GetRenderSettings(2);
    m_savedFlags = RenderSettingsFlags();
    GetRenderSettings(1) = TRenderSettings();
    GetRenderSettings(2) = TRenderSettings();
    RenderSettingsFlags() = TRenderSettingsFlags();
    m_wave =
        std::make_unique<TWave>(TSamplePattern(EFormatInt16, 2, false, 44100), false, QStringLiteral("pair"));
    m_montage = std::make_unique<TMontage>(&m_manager);
    m_montage->m_sampleRate = 44100;
    m_montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  }
  // Takes things down from user to used: the helper, then the widgets it was given, then the
  // documents. The records are restored last, so nothing the helper does while it goes can end up
  // in them.
  ~RenderUiHelperTest() override
  {
    m_helper.reset();
    m_host.reset();
    s_active = nullptr;
    m_montage.reset();
    m_wave.reset();
    DeleteCondemnedAudioFiles();
    GetRenderSettings(1) = m_savedWave;
    GetRenderSettings(2) = m_savedMontage;
    RenderSettingsFlags() = m_savedFlags;
    SetActiveAudioObjectQuery(m_previousQuery);
    SetApplicationDocManager(nullptr);
  }

  // The page's controls (inBackstage) or the ribbon's, all plain widgets under one host.
  void Build(bool inBackstage, TAudioObject* active)
  {
    s_active = active;
    // Assigning a new host deletes the previous one with all its child controls, so a test may
    // call Build repeatedly, but pointers to earlier controls are then invalid. The control
    // members are set anew right below.
    m_host = std::make_unique<QWidget>();
    inPlace = new QRadioButton(m_host.get());
    unnamed = new QRadioButton(m_host.get());
    named = new QRadioButton(m_host.get());
    range = new QComboBox(m_host.get());
    region = new QComboBox(m_host.get());
    output = new QWidget(m_host.get());
    options = new QWidget(m_host.get());
    // The title and folder fields are children of the output panel, so disabling or hiding the
    // panel takes them along.
    title = new TFileTitleControl(output);
    folder = new TFolderNameControl(output);
    menu = new TMenu(QString(), options);
    m_helper = std::make_unique<TRenderUiHelper>(inBackstage);
    m_helper->SetInPlaceButton(inPlace);
    m_helper->SetUnnamedFileButton(unnamed);
    m_helper->SetNamedFileButton(named);
    m_helper->SetPartControls(nullptr, nullptr, range, region, nullptr);
    m_helper->SetOutputPanel(output);
    m_helper->SetOptionsPanel(options);
    m_helper->SetFileTitleControl(title, nullptr);
    m_helper->SetFolderControl(folder);
    // The last argument differs per host: the page's list is filled when the helper is configured,
    // while the tests of the ribbon's menu have it filled by aboutToShow.
    m_helper->SetOptionsMenu(menu, inBackstage);
    m_host->show();
    // Comes last, because loading the settings fills the controls handed over above.
    m_helper->ConfigureForDocument(active, true);
  }

  // Adds a region as a pair of markers. The end given is the last frame inside the region, while
  // the end marker stands one frame later: 100 to 199 becomes markers at 100 and 200.
  void AddRegion(TMarkerSequence& markers, frame_t start, frame_t end, QString const& name, int type = 11)
  {
    markers.Insert(new TMarker(start, name, QString(), type, 0, 0));
    // Type 11 is closed by type 12; for other types, such as a CD track start, the partner type is
    // looked up.
    markers.Insert(new TMarker(end + 1, QString(), QString(), type == 11 ? 12 : GetPartnerType(type), 0, 0));
    // The region list is derived from the markers, so it is brought up to date after both are in.
    markers.UpdateRegions();
  }

  // Members are destroyed in reverse order, so the configuration home and the document manager,
  // declared first, outlast the documents and the controls.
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
  std::unique_ptr<TRenderUiHelper> m_helper;
  // The controls are owned by m_host through Qt's parent relation; these pointers only give the
  // tests access and are never deleted here.
  QRadioButton* inPlace = nullptr;
  QRadioButton* unnamed = nullptr;
  QRadioButton* named = nullptr;
  QComboBox* range = nullptr;
  QComboBox* region = nullptr;
  QWidget* output = nullptr;
  QWidget* options = nullptr;
  TFileTitleControl* title = nullptr;
  TFolderNameControl* folder = nullptr;
  TMenu* menu = nullptr;
};

TEST_F(RenderUiHelperTest, RangeListFollowsTheDocumentKindAndUnofferedKindsBecomeTheWholeDocument)
{
  struct TCase
  {
    char const* what;
    int kind;
    int stored;
    QStringList texts;
    QList<int> values;
    int range;
  };
  // The values show the kinds behind the texts: 2 is the whole document, 0 the selection and 7 a
  // region. A stored kind missing from the list turns into 2: an audio file's 5 does, and so does
  // a montage's 0, since a montage offers no selection.
  TCase const cases[] = {
      {"audio file", 1, 0, {"Whole File", "Selected Audio Range", "Specific Region"}, {2, 0, 7}, 0},
      {"audio file, stored 5", 1, 5, {"Whole File", "Selected Audio Range", "Specific Region"}, {2, 0, 7}, 2},
      {"audio file, stored 9", 1, 9, {"Whole File", "Selected Audio Range", "Specific Region"}, {2, 0, 7}, 2},
      {"montage", 2, 7, {"Whole Montage", "Specific Region"}, {2, 7}, 7},
      {"montage, stored 0", 2, 0, {"Whole Montage", "Specific Region"}, {2, 7}, 2},
      {"montage, stored 3", 2, 3, {"Whole Montage", "Specific Region"}, {2, 7}, 2},
      {"no document", 0, 7, {}, {}, 2},
  };
  for (TCase const& c : cases)
  {
    // Kind 0 is the record used without a document, so the last row also stores a value that must
    // not survive.
    GetRenderSettings(c.kind).rangeKind = c.stored;
    TAudioObject* const doc = c.kind == 1
                                  ? static_cast<TAudioObject*>(m_wave.get())
                                  : (c.kind == 2 ? static_cast<TAudioObject*>(m_montage.get()) : nullptr);
    Build(true, doc);
    EXPECT_EQ(Texts(*range), c.texts) << c.what;
    EXPECT_EQ(Values(*range), c.values) << c.what;
    // Checked in the working settings and not in the list, which is empty without a document and
    // has no current entry to ask.
    EXPECT_EQ(m_helper->GetWorkingSettings().rangeKind, c.range) << c.what;
  }
}

// Covers the empty list, the choice of the stored region on loading, and the way back from a
// picked entry to the working settings.
TEST_F(RenderUiHelperTest, RegionListShowsNoRegionDisabledAndKeeps64BitBounds)
{
  GetRenderSettings(1).rangeKind = 7;
  Build(true, m_wave.get());
  EXPECT_EQ(Texts(*region), QStringList{"No Region"});
  EXPECT_FALSE(region->isEnabled());
  // A start of 1 above an end of 0 describes an empty range, which is how "no region" is kept in
  // the two bounds.
  EXPECT_EQ(m_helper->GetWorkingSettings().markedStart, 1);
  EXPECT_EQ(m_helper->GetWorkingSettings().markedEnd, 0);

  // Bounds past the 32-bit frame numbers are read back exactly; the stored key picks its entry.
  frame_t const far = (int64_t(1) << 33) + 5;
  AddRegion(m_wave->GetWaveMarkers(), 100, 199, "near");
  AddRegion(m_wave->GetWaveMarkers(), far, far + 1000, "far");
  GetRenderSettings(1).markedStart = far;
  GetRenderSettings(1).markedEnd = far + 1000;
  // The markers and the record changed behind the helper's back; configuring it again makes it
  // read both.
  m_helper->ConfigureForDocument(m_wave.get(), true);
  ASSERT_EQ(region->count(), 2);
  EXPECT_TRUE(region->isEnabled());
  // The "far" region is the second entry, so index 1 shows that the stored bounds chose it and not
  // the list's default.
  EXPECT_EQ(region->currentIndex(), 1);
  EXPECT_EQ(m_helper->GetWorkingSettings().markedStart, far);
  EXPECT_EQ(m_helper->GetWorkingSettings().markedEnd, far + 1000);
  // The automatic name is the chosen region's.
  EXPECT_EQ(title->text(), QString("far"));

  // Picking an entry writes that region's bounds into the working settings, without a store or a
  // reload.
  region->setCurrentIndex(0);
  EXPECT_EQ(m_helper->GetWorkingSettings().markedStart, 100);
  EXPECT_EQ(m_helper->GetWorkingSettings().markedEnd, 199);

  // Another range kind hides the list.
  range->setCurrentIndex(range->findData(2));
  // Asks for visibility relative to the host, so the answer does not depend on the window really
  // being on screen.
  EXPECT_FALSE(region->isVisibleTo(m_host.get()));
}

// Compares the whole list, order and separators included, since entries come and go with three
// things at once: the kind of document, the kind of result and the range.
TEST_F(RenderUiHelperTest, OptionsListFollowsTheDocumentResultAndRange)
{
  QString const fade = "Fade In/Out at Boundaries";
  QString const xfade = "Crossfade at Boundaries";
  struct TCase
  {
    char const* what;
    int kind;
    bool inPlace;
    bool namedFile;
    int range;
    QStringList entries;
  };
  QStringList const bypass{"Bypass Master Section", "Exclude Master Section Bypassed Plug-ins"};
  QString const onResult = "Bypass Master Section on Resulting Audio File";
  // Read the rows against each other. "Copy Markers" is missing when rendering in place, "Skip
  // Exclusion Regions" when a region is rendered, and the opening and upload entries unless the
  // file is named. The in-place row has the crossfade where the other audio file rows have the
  // fade; the montage has neither.
  TCase const cases[] = {
      {"audio file, named, whole", 1, false, true, 2,
       bypass + QStringList{fade, "No Reverb Tail", "Copy Markers", "Skip Exclusion Regions", "|",
                            "Open Resulting Audio File", onResult, "|", "Upload to SoundCloud"}},
      {"audio file, in place, selection", 1, true, false, 0,
       bypass + QStringList{xfade, "No Reverb Tail", "Skip Exclusion Regions", "|", onResult}},
      {"audio file, unnamed, region", 1, false, false, 7,
       bypass + QStringList{fade, "No Reverb Tail", "Copy Markers", "|", onResult}},
      {"montage, named, whole", 2, false, true, 2,
       bypass + QStringList{"No Reverb Tail", "Copy Markers", "[Artifacts]", "Open Resulting Audio File",
                            onResult, "|", "Upload to SoundCloud"}},
  };
  for (TCase const& c : cases)
  {
    // Written before Build, because the list is made from the settings loaded there.
    TRenderSettings& stored = GetRenderSettings(c.kind);
    stored.inPlace = c.inPlace;
    stored.namedFile = c.namedFile;
    stored.rangeKind = c.range;
    Build(true, c.kind == 1 ? static_cast<TAudioObject*>(m_wave.get()) : m_montage.get());
    EXPECT_EQ(Entries(*menu), c.entries) << c.what;
  }
}

TEST_F(RenderUiHelperTest, CdTrackRegionAddsItsSectionWithThePauses)
{
  // The CD track type makes the difference here: a region of type 11 gets no such section, as the
  // unnamed region row of the test above has none either.
  AddRegion(m_wave->GetWaveMarkers(), 100, 199, "Track", EMarkerCdTrackStart);
  GetRenderSettings(1).rangeKind = 7;
  Build(true, m_wave.get());
  ASSERT_EQ(region->count(), 1);
  QStringList const entries = Entries(*menu);
  // Guards the next check, which counts back three entries from the end.
  ASSERT_GE(entries.size(), 3);
  EXPECT_EQ(entries.mid(entries.size() - 3),
            (QStringList{"[Rendered CD Track]", "Include Pause before Track", "Include Pause after Track"}));
}

TEST_F(RenderUiHelperTest, OptionRulesClearTheirFields)
{
  Build(true, m_wave.get());
  // Refers to the helper's own working settings, so each triggered entry can be checked here
  // without loading or storing.
  TRenderSettings& s = m_helper->GetWorkingSettings();
  // The bypass disables the exclusion of bypassed plug-ins.
  Entry(*menu, "Bypass Master Section")->trigger();
  EXPECT_TRUE(s.bypassMasterSection);
  EXPECT_FALSE(Entry(*menu, "Exclude Master Section Bypassed Plug-ins")->isEnabled());

  // Both flags are set by hand so that their clearing can be seen. Switching the opening off
  // clears only the file group; switching it on clears only the cue sheet.
  s.reopenCueSheet = true;
  s.openInNewFileGroup = true;
  Entry(*menu, "Open Resulting Audio File")->trigger(); // on -> off
  EXPECT_FALSE(s.openResult);
  EXPECT_FALSE(s.openInNewFileGroup);
  EXPECT_TRUE(s.reopenCueSheet);
  // Lets events queued by the click run before the next entry is looked up, so the test goes on
  // with the menu as a user would find it.
  QApplication::processEvents();
  Entry(*menu, "Open Resulting Audio File")->trigger(); // off -> on
  EXPECT_TRUE(s.openResult);
  EXPECT_FALSE(s.reopenCueSheet);
  QApplication::processEvents();

  // The CD layout depends on the markers being copied: it survives switching the copy on and is
  // cleared when the copy is switched off.
  s.cdLayout = true;
  Entry(*menu, "Copy Markers")->trigger(); // off -> on keeps the layout
  EXPECT_TRUE(s.cdLayout);
  QApplication::processEvents();
  Entry(*menu, "Copy Markers")->trigger(); // on -> off with the whole file clears it
  EXPECT_FALSE(s.copyMarkers);
  EXPECT_FALSE(s.cdLayout);
  QApplication::processEvents();
  EXPECT_FALSE(Entry(*menu, "Copy Markers")->isChecked());
}

TEST_F(RenderUiHelperTest, ChecksRefuseBadNamesAndFoldersAndNeverCreateThem)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct TCase
  {
    char const* what;
    bool inPlace;
    bool namedFile;
    QString title;
    QString folder;
    bool passes;
    QString message;
  };
  QString const badFolder = "The output folder is not valid.\nPlease select a valid folder.";
  QString const badName = "The output file name is not valid.";
  // Only a named file has its title and folder checked, so the last two rows pass with an empty
  // title and a folder of spaces. Blanks around a title are no error, as " take " shows.
  TCase const cases[] = {
      {"named, empty title", false, true, "", dir.path(), false, badName},
      {"named, title ending with a dot", false, true, "take.", dir.path(), false, badName},
      {"named, folder of spaces", false, true, "take", "   ", false, badFolder},
      {"named, folder with a colon", false, true, "take", dir.path() + "/a:b", false, badFolder},
      {"named, good", false, true, " take ", dir.path() + "/new", true, ""},
      {"unnamed skips both", false, false, "", "   ", true, ""},
      {"in place skips both", true, false, "", "   ", true, ""},
  };
  // Built once for all rows; each row writes its case directly into the working settings, not
  // through the controls.
  Build(true, m_wave.get());
  for (TCase const& c : cases)
  {
    TRenderSettings& s = m_helper->GetWorkingSettings();
    s.inPlace = c.inPlace;
    s.namedFile = c.namedFile;
    s.fileTitle = c.title;
    s.folder = TFileName(c.folder);
    ::TMessageRecorder recorder(0);
    // The recorder answers in place of the message boxes and keeps their texts, so a refusal is
    // checked by both its result and its single message.
    EXPECT_EQ(m_helper->CheckBeforeRender(), c.passes) << c.what;
    EXPECT_EQ(recorder.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
  }
  // The folder did not exist before: the passing check created it, while the refused folder with
  // the colon was left alone.
  EXPECT_TRUE(QDir(dir.path() + "/new").exists());
  EXPECT_FALSE(QDir(dir.path() + "/a:b").exists());
}

TEST_F(RenderUiHelperTest, MontageNeverLoadsInPlaceAndHidesIt)
{
  // A record with both flags set. Loading it for a montage drops In Place and keeps the named
  // file, so the named button ends up checked.
  GetRenderSettings(2).inPlace = true;
  GetRenderSettings(2).namedFile = true;
  Build(true, m_montage.get());
  EXPECT_FALSE(m_helper->GetWorkingSettings().inPlace);
  EXPECT_TRUE(named->isChecked());
  EXPECT_FALSE(inPlace->isVisibleTo(m_host.get()));
  // Storing writes the cleared flag back, so the montage's record no longer holds In Place either.
  m_helper->StoreSettings();
  EXPECT_FALSE(GetRenderSettings(2).inPlace);

  // The audio file keeps its In Place choice, shown.
  GetRenderSettings(1).inPlace = true;
  GetRenderSettings(1).namedFile = false;
  // The query has to follow when the same controls are set to another document.
  s_active = m_wave.get();
  m_helper->ConfigureForDocument(m_wave.get(), false);
  EXPECT_TRUE(m_helper->GetWorkingSettings().inPlace);
  EXPECT_TRUE(inPlace->isChecked());
  EXPECT_TRUE(inPlace->isVisibleTo(m_host.get()));
  // Rendering in place needs no name or folder, so the output panel is off.
  EXPECT_FALSE(output->isEnabled());
}

TEST_F(RenderUiHelperTest, ResultButtonsSetTheFieldsAndTheOutputPanel)
{
  Build(true, m_wave.get());
  TRenderSettings& s = m_helper->GetWorkingSettings();
  // Radio buttons under one parent exclude each other, so checking one unchecks another. The three
  // choices share two flags: in place sets inPlace, named sets namedFile, and unnamed leaves both
  // false.
  inPlace->setChecked(true);
  EXPECT_TRUE(s.inPlace);
  EXPECT_FALSE(s.namedFile);
  EXPECT_FALSE(output->isEnabled());
  unnamed->setChecked(true);
  EXPECT_FALSE(s.inPlace);
  EXPECT_FALSE(s.namedFile);
  named->setChecked(true);
  EXPECT_TRUE(s.namedFile);
  EXPECT_TRUE(output->isEnabled());

  // In the ribbon the panel is hidden instead.
  GetRenderSettings(1).namedFile = false;
  Build(false, m_wave.get());
  EXPECT_FALSE(output->isVisibleTo(m_host.get()));
  named->setChecked(true);
  EXPECT_TRUE(output->isVisibleTo(m_host.get()));
}

// Walks through the sources of the automatic name from the weakest on: nothing, the only clip, the
// montage's title, the track's name. It ends with a typed title, which takes precedence.
TEST_F(RenderUiHelperTest, AutomaticNameFollowsTheSource)
{
  // An untitled audio file gives no name.
  Build(true, m_wave.get());
  EXPECT_EQ(title->text(), QString());

  // An untitled montage with one clip shows the clip's name.
  TClip* const first = AddAudioClip(*m_montage, &m_media, 0, 0, 0, 9999);
  first->m_name = "Intro";
  s_active = m_montage.get();
  m_helper->ConfigureForDocument(m_montage.get(), false);
  EXPECT_EQ(title->text(), QString("Intro"));

  // With two clips the first track's name, unless it is a generated one.
  TClip* const second = AddAudioClip(*m_montage, &m_media, 1, 20000, 0, 9999);
  second->m_name = "Outro";
  // The name a track gets by default says nothing about the content, so it counts as no name and
  // the montage's title is shown instead.
  m_montage->GetTrack(0)->m_name = TAudioTrack::DefaultName(1);
  m_helper->ConfigureForDocument(m_montage.get(), false);
  EXPECT_EQ(title->text(), m_montage->GetTitle());
  m_montage->GetTrack(0)->m_name = "Vocals";
  m_helper->ConfigureForDocument(m_montage.get(), false);
  EXPECT_EQ(title->text(), QString("Vocals"));

  // A typed title stops the automatic name until the next load.
  title->setText("Mine");
  // This is the update that would put "Vocals" back if the typed title were not respected; only
  // the next configuring does so.
  m_helper->UpdateAutoTitle();
  EXPECT_EQ(title->text(), QString("Mine"));
  m_helper->ConfigureForDocument(m_montage.get(), false);
  EXPECT_EQ(title->text(), QString("Vocals"));
}

TEST_F(RenderUiHelperTest, NamingSlotsAndTheNameHints)
{
  AddRegion(m_wave->GetWaveMarkers(), 100, 199, "Verse");
  AddRegion(m_wave->GetWaveMarkers(), 300, 399, "Chorus");
  Build(true, m_wave.get());

  // The sub-menu holds labels and, in parallel, the slot calls to run. Their kind is to run a
  // slot, unlike the folder's entries, which insert text.
  QList<THintSubMenu> const waveHints = m_helper->GetNameHintSubMenus();
  ASSERT_EQ(waveHints.size(), 1);
  EXPECT_EQ(waveHints.first().actionKind, int(THintSubMenu::EActionRunSlot));
  EXPECT_EQ(waveHints.first().labels, (QStringList{"Auto Naming", "Set Source Name", "Set Region Name"}));
  // The argument carries the present state and not the wanted one: _AutoTitle(true) means the
  // naming is on now and switches it off, as the calls further down show.
  EXPECT_EQ(waveHints.first().entries.first(), QString("_AutoTitle(true)"));

  // The fields' own hint menus ask the helper: its sub-menu first, its slots run on it.
  THintMenu* const nameMenu = title->findChild<THintMenu*>();
  ASSERT_NE(nullptr, nameMenu);
  // Records the object on which the menu will run its slots, which has to be the helper and not
  // the field.
  test_support::THintTargetWatch const nameTarget(*nameMenu);
  // The sub-menus are asked for when the menu is prepared, so nothing can be checked before this
  // call.
  nameMenu->Prepare(0);
  ASSERT_FALSE(nameMenu->GetSubMenus().isEmpty());
  EXPECT_EQ(nameMenu->GetSubMenus().first().labels.first(), QString("Auto Naming"));
  EXPECT_EQ(nameTarget.target, m_helper.get());
  EXPECT_NE(nullptr, nameMenu->GetContextData());
  THintMenu* const folderMenu = folder->findChild<THintMenu*>();
  ASSERT_NE(nullptr, folderMenu);
  folderMenu->Prepare(0);
  ASSERT_FALSE(folderMenu->GetSubMenus().isEmpty());
  EXPECT_EQ(folderMenu->GetSubMenus().first().labels.first(), QString("Set source folder"));

  // Outside "Specific Region" the user picks among the named regions; a cancel changes nothing.
  {
    ::TMessageRecorder recorder(-1);
    m_helper->_NameAsRegion();
    // The recorder lists the title of the choice first and its entries after it, so index 1 in the
    // next block means "Chorus".
    EXPECT_EQ(recorder.texts, (QStringList{"Region names", "Verse", "Chorus"}));
  }
  {
    ::TMessageRecorder recorder(1);
    m_helper->_NameAsRegion();
    EXPECT_EQ(title->text(), QString("Chorus"));
    // A chosen name stays when the automatic name is brought up to date.
    m_helper->UpdateAutoTitle();
    // The name was picked by hand, so it counts like a typed one. The range is still the whole
    // file, and an automatic name would not be "Chorus".
    EXPECT_EQ(title->text(), QString("Chorus"));
  }

  m_helper->_NameAsSource();
  EXPECT_EQ(title->text(), m_wave->GetTitle());

  // "Auto Naming" switches off, then on and names after the source.
  m_helper->_AutoTitle(true);
  EXPECT_FALSE(RenderSettingsFlags().autoTitle);
  title->setText("typed");
  // Switching on also renames at once: the text typed just before is replaced without waiting for
  // a reload.
  m_helper->_AutoTitle(false);
  EXPECT_TRUE(RenderSettingsFlags().autoTitle);
  EXPECT_EQ(title->text(), m_wave->GetTitle());

  // A montage adds the clip entry; two selected clips ask which one, one names without asking.
  TClip* const a = AddAudioClip(*m_montage, &m_media, 0, 0, 0, 9999);
  TClip* const b = AddAudioClip(*m_montage, &m_media, 0, 20000, 0, 9999);
  a->m_name = "Alpha";
  b->m_name = "Beta";
  s_active = m_montage.get();
  m_helper->ConfigureForDocument(m_montage.get(), false);
  EXPECT_EQ(m_helper->GetNameHintSubMenus().first().labels.last(), QString("Set Name of Selected Clip"));
  // Clears whatever adding the clips may have selected, so exactly the two clips below are chosen.
  m_montage->DeselectAllClips();
  m_montage->SelectClip(a, false, true, false);
  m_montage->SelectClip(b, false, true, false);
  {
    ::TMessageRecorder recorder(1);
    m_helper->_NameAsClipName();
    // The clips are offered in their order, so the answer 1 picks "Beta".
    EXPECT_EQ(recorder.texts, (QStringList{"Selected clips", "Alpha", "Beta"}));
    EXPECT_EQ(title->text(), QString("Beta"));
  }
  m_montage->DeselectAllClips();
  m_montage->SelectClip(a, false, true, false);
  {
    ::TMessageRecorder recorder(1);
    m_helper->_NameAsClipName();
    // With a single clip there is nothing to choose. Had the question come up, its text would be
    // recorded here.
    EXPECT_TRUE(recorder.texts.isEmpty());
    EXPECT_EQ(title->text(), QString("Alpha"));
    // The name goes on to the montage's stored record, not only to the field.
    EXPECT_EQ(GetRenderSettings(2).fileTitle, QString("Alpha"));
  }
}

TEST_F(RenderUiHelperTest, FolderHintsNumberTheTemporaryFolders)
{
  Build(true, m_wave.get());
  struct TCase
  {
    char const* what;
    QStringList folders;
    QStringList labels;
  };
  // Numbers appear as soon as more than one folder is given. A folder equal to the one before it
  // is left out, but the numbering stays: two equal ones give only "#1".
  TCase const cases[] = {
      {"one", {"/tmp/a"}, {"Set source folder", "Set temporary folder"}},
      {"two",
       {"/tmp/a", "/tmp/b"},
       {"Set source folder", "Set temporary folder #1", "Set temporary folder #2"}},
      {"two equal in a row", {"/tmp/a", "/tmp/a"}, {"Set source folder", "Set temporary folder #1"}},
  };
  for (TCase const& c : cases)
  {
    QList<THintSubMenu> const subs = m_helper->GetFolderHintSubMenus(c.folders);
    ASSERT_EQ(subs.size(), 1) << c.what;
    EXPECT_EQ(subs.first().labels, c.labels) << c.what;
    EXPECT_EQ(subs.first().actionKind, int(THintSubMenu::EActionInsertText)) << c.what;
  }
  // The sub-menu belongs to the active document; without one there is nothing to offer, even with
  // folders given.
  s_active = nullptr;
  EXPECT_TRUE(m_helper->GetFolderHintSubMenus({"/tmp/a"}).isEmpty());
}

TEST_F(RenderUiHelperTest, ReturnStartsFromBothHostsAndEnterOnlyFromThePage)
{
  // Without a document the start stores the working settings and does nothing more: the stored
  // title shows whether a key started it.
  struct TCase
  {
    char const* what;
    bool inBackstage;
    Qt::Key key;
    bool starts;
  };
  TCase const cases[] = {
      {"page, Return", true, Qt::Key_Return, true},
      {"page, Enter", true, Qt::Key_Enter, true},
      {"ribbon, Return", false, Qt::Key_Return, true},
      {"ribbon, Enter", false, Qt::Key_Enter, false},
  };
  for (TCase const& c : cases)
  {
    Build(c.inBackstage, nullptr);
    // Selects a named file, the result that uses the title and folder fields the keys are sent to.
    m_helper->GetWorkingSettings().namedFile = true;
    // Cleared before each key, so a title stored by an earlier start cannot pass for a new one.
    GetRenderSettings(0).fileTitle.clear();
    title->setText("typed");
    QTest::keyClick(title, c.key);
    EXPECT_EQ(GetRenderSettings(0).fileTitle == "typed", c.starts) << c.what;
    GetRenderSettings(0).fileTitle.clear();
    folder->setText("/tmp");
    QTest::keyClick(folder, c.key);
    // The title field still holds "typed", so a start from the folder field stores the same text
    // and the same comparison works.
    EXPECT_EQ(GetRenderSettings(0).fileTitle == "typed", c.starts) << c.what << " (folder)";
  }
}

TEST_F(RenderUiHelperTest, RenderAgainAsksOnlyWhileTheDocumentRenders)
{
  {
    ::TMessageRecorder recorder(1);
    // The recorder would answer 1, which means Cancel for this question. The result is still true,
    // so no question was asked.
    EXPECT_TRUE(ConfirmRenderAgain(*m_wave));
    EXPECT_TRUE(recorder.texts.isEmpty());
    // No Master Section: nothing to warn about.
    EXPECT_EQ(ConfirmAutoModeNoiseReduction(), 0);
  }
  QString const question =
      "The current file is being rendered.\nConfirm that you want to start a new rendering.";
  // Registers a render under the document's id. The pointer is held to the end of the test, so the
  // document counts as being rendered for all the checks below.
  QSharedPointer<TAudioQueueController> const running =
      CreateAudioQueueController(m_wave.get(), QStringLiteral("render"), m_wave->GetId(), 2, false);
  ASSERT_TRUE(ExistAudioQueuerControllerFor(m_wave->GetId()));
  {
    ::TMessageRecorder recorder(0);
    EXPECT_TRUE(ConfirmRenderAgain(*m_wave));
    EXPECT_EQ(recorder.texts, QStringList{question});
  }
  // Start asks first; Cancel starts nothing.
  GetRenderSettings(1).namedFile = false;
  Build(true, m_wave.get());
  ::TMessageRecorder recorder(1);
  // The recorder's 1 is Cancel here, where 0 confirmed above.
  EXPECT_FALSE(m_helper->LaunchRendering());
  EXPECT_EQ(recorder.texts, QStringList{question});
}
} // namespace

namespace
{
// An audio file set to In Place goes another way at the start than a montage, for which the flag
// must have no effect even if it gets into the working settings.
TEST_F(RenderUiHelperTest, MontageStartRendersEvenWithInPlaceSet)
{
  GetRenderSettings(2).inPlace = true;
  GetRenderSettings(2).namedFile = false;
  Build(true, m_montage.get());
  // Set after Build, as loading a montage's settings has already cleared the stored flag.
  m_helper->GetWorkingSettings().inPlace = true;
  ::TMessageRecorder recorder(0);
  // An empty montage renders nothing, but it went the render's way: the record is stored without
  // In Place and no command ran instead.
  EXPECT_FALSE(m_helper->LaunchRendering());
  // The record began with the flag set, so a cleared flag shows that the start stored its settings
  // on the way.
  EXPECT_FALSE(GetRenderSettings(2).inPlace);
  EXPECT_TRUE(recorder.texts.isEmpty());
}
} // namespace

namespace
{
// Regions can change while the controls are out of sight, so showing the start widget is the
// moment at which the list is read again.
TEST_F(RenderUiHelperTest, ShowingStartRefreshesTheRegionList)
{
  GetRenderSettings(1).rangeKind = 7;
  Build(true, m_wave.get());
  auto* const start = new QWidget(m_host.get());
  // Hidden before it is handed over, so that the show below is a real change of visibility.
  start->hide();
  m_helper->SetStartWidget(start);
  EXPECT_EQ(Texts(*region), QStringList{"No Region"});
  // A region added meanwhile is listed once Start shows again, and named after.
  AddRegion(m_wave->GetWaveMarkers(), 100, 199, "Verse");
  // No configuring and no event loop run between this and the checks: the refresh happens within
  // the show itself.
  start->show();
  ASSERT_EQ(region->count(), 1);
  EXPECT_TRUE(region->isEnabled());
  EXPECT_EQ(m_helper->GetWorkingSettings().markedStart, 100);
  EXPECT_EQ(title->text(), QString("Verse"));
}
} // namespace

namespace
{
TEST_F(RenderUiHelperTest, DropDownOptionsRebuildOnShowAndKeepTheirRules)
{
  Build(false, m_wave.get());
  // Emptied by hand, so the entries found next can only come from the filling on aboutToShow.
  menu->clear();
  emit menu->aboutToShow();
  QAction* const bypass = Entry(*menu, "Bypass Master Section");
  QAction* const exclude = Entry(*menu, "Exclude Master Section Bypassed Plug-ins");
  ASSERT_NE(nullptr, bypass);
  ASSERT_NE(nullptr, exclude);
  // The kept check function re-applies the rule whatever changed the flag.
  m_helper->GetWorkingSettings().bypassMasterSection = true;
  menu->_ExecuteCheckFunctions();
  EXPECT_FALSE(exclude->isEnabled());
  m_helper->GetWorkingSettings().bypassMasterSection = false;
  menu->_ExecuteCheckFunctions();
  EXPECT_TRUE(exclude->isEnabled());

  // Shown, the menu is filled again; a click on an option toggles it and leaves the menu open for the
  // next one.
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QAction* const shown = Entry(*menu, "Bypass Master Section");
  ASSERT_NE(nullptr, shown);
  bool const wasBypassed = shown->isChecked();
  // A real click at the entry's place, since trigger() would not show whether the menu closes. An
  // ordinary QMenu closes after such a click.
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(shown).center());
  EXPECT_NE(shown->isChecked(), wasBypassed);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

TEST_F(RenderUiHelperTest, ChoiceOfOneHostShowsInTheOtherForTheNextDocumentOfThatKind)
{
  Build(false, m_wave.get());
  // The first helper and its widgets are moved out of the fixture, so the Build below creates the
  // second set beside them and does not delete them.
  std::unique_ptr<TRenderUiHelper> const ribbon = std::move(m_helper);
  std::unique_ptr<QWidget> const ribbonHost = std::move(m_host);
  // Until the next Build, range and menu still point to the ribbon's controls.
  range->setCurrentIndex(range->findData(0));
  emit menu->aboutToShow();
  ASSERT_NE(nullptr, Entry(*menu, "No Reverb Tail"));
  Entry(*menu, "No Reverb Tail")->trigger();
  // The stored record is what the two hosts share: the ribbon writes it here and the page loads it
  // below.
  ribbon->StoreSettings();
  EXPECT_EQ(GetRenderSettings(1).rangeKind, 0);
  EXPECT_TRUE(GetRenderSettings(1).noTail);

  // A second audio file, so the choice can only come over through the record of its kind and not
  // through the document.
  auto other =
      std::make_unique<TWave>(TSamplePattern(EFormatInt16, 2, false, 44100), false, QStringLiteral("next"));
  Build(true, other.get());
  EXPECT_EQ(range->currentData().toInt(), 0);
  EXPECT_TRUE(Entry(*menu, "No Reverb Tail")->isChecked());
  // The local document ends with the test body, before the fixture's destructor runs, so the
  // helper, its widgets and the query have to let go of it here.
  m_helper.reset();
  m_host.reset();
  s_active = nullptr;
  other.reset();
}
} // namespace

namespace
{
// The menu belongs to its host and may live longer than the helper, so the helper has to remove
// its entries when it goes.
TEST_F(RenderUiHelperTest, HostMenuOutlivingTheOptionsKeepsNoEntryBoundToThem)
{
  Build(true, m_wave.get());
  ASSERT_FALSE(menu->actions().isEmpty());
  m_helper.reset();
  EXPECT_TRUE(menu->actions().isEmpty());
  // Runs with the helper already gone: a check function left in the menu would reach into a
  // destroyed object here.
  menu->_ExecuteCheckFunctions();
}
} // namespace
