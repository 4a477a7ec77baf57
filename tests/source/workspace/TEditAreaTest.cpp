// The edit area: its size rules, where documents go (affinities and match levels), the tab groups of
// the layout presets, the captured layout, and what one activation does, in which order and only once.
#include "source/workspace/TEditArea.h"

#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/THintMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/MontageEnvelopeSection.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/preferences/TMontageStyle.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/workspace/RibbonViewSections.h"
#include "support/EditAreaLook.h"
#include "support/GalleryLook.h"
#include "support/HintMenuLook.h"
#include "support/RibbonLook.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace
{
// Shared by TKindDocument and TKindView, so calls on documents and on views land in one list and
// their relative order can be compared. SetUp empties it, and a test may clear it again before the
// step it wants to watch.
QStringList s_log;

// A document that does nothing but write its two action hooks to s_log. The overrides do not call
// the base class, so no real actions are connected during these tests.
class TKindDocument : public TDocument
{
public:
  TKindDocument(TDocFactory const* factory, QString const& title, TDocManager* manager)
      : TDocument(factory, nullptr, title, manager)
  {
  }
  void ConnectActions() override { s_log << "connect " + GetTitle(); }
  // The entry tells whether a view was passed: "disconnect wave with view" with one, "disconnect
  // wave" for null.
  void DisconnectActions(QObject* view) override
  {
    s_log << QStringLiteral("disconnect %1%2").arg(GetTitle(), view ? " with view" : "");
  }
};

class TKindView : public TView
{
public:
  using TView::TView;
  // The base runs first, so the view has already taken its new state when the entry is written.
  // The flag prints as a number, giving "front wave 0" or "front montage 1".
  void SetFrontView(bool front) override
  {
    TView::SetFrontView(front);
    s_log << QStringLiteral("front %1 %2").arg(GetDocument()->GetTitle()).arg(front);
  }
};

// Makes a tab group with a fresh random id and empty options. The caller gets a raw pointer and
// docks it in a TDockSpace; nothing here deletes it.
TFileTabGroup* Group(int affinity)
{
  auto* group = new TFileTabGroup(QUuid::createUuid().toByteArray(), QByteArray());
  group->SetAffinity(affinity);
  return group;
}

// Kept at file level because a Qt message handler is a plain function pointer and can carry no
// state of its own.
QStringList s_messages;
void Collect(QtMsgType, QMessageLogContext const& context, QString const& message)
{
  // The handler sees the messages of the whole process while it is installed, so those of other
  // categories are dropped here. Otherwise they could be mistaken for steps of the activation.
  if (QByteArray(context.category) == "Bench.DocActivation")
    s_messages << message;
}
} // namespace

TEST(TEditAreaRules, MinimumSizeFollowsTheScreen)
{
  // The ratio differs by screen. 2560 x 1600 gives 40 % of both sides, 1920 x 1200 gives half of
  // both, and 3840 x 2160 gives 40 % of the width but 30 % of the height (648). For 1280 x 800
  // half would be 640 x 400, yet the result is 800 x 600.
  struct TCase
  {
    QSize screen;
    QSize minimum;
  };
  for (TCase const& c : {TCase{{2560, 1600}, {1024, 640}}, TCase{{1280, 800}, {800, 600}},
                         TCase{{1920, 1200}, {960, 600}}, TCase{{3840, 2160}, {1536, 648}}})
    EXPECT_EQ(TEditArea::MinimumSizeForScreen(c.screen), c.minimum) << c.screen.width();
}

TEST(TEditAreaRules, RibbonGroupIconsShowTheirPictureFaintlyWhenDisabled)
{
  QPixmap red(8, 8);
  red.fill(Qt::red);
  // Only the alpha may change: a fully opaque pixel at opacity 0.1 ends near 255 * 0.1 = 25.5,
  // while its red stays 255. The tolerance of 3 leaves room for rounding in the painting.
  QImage const faint = RecreateWithNewOpacity(red, 0.1).toImage();
  EXPECT_EQ(faint.pixelColor(4, 4).red(), 255);
  EXPECT_NEAR(faint.pixelColor(4, 4).alpha(), 26, 3);
  // A null picture stays null instead of becoming an empty picture with a size.
  EXPECT_TRUE(RecreateWithNewOpacity(QPixmap(), 0.1).isNull());

  QWidget host;
  TRibbonControl const ribbon(&host, nullptr, nullptr);
  // These are the keys of the seven sections that the ribbon shows, disabled, while no document is
  // open.
  for (int key : {2, 5, 13, 15, 18, 20, 22})
  {
    QIcon const icon = ribbon.SectionIcon(key);
    ASSERT_FALSE(icon.isNull()) << key;
    QImage const normal = icon.pixmap(16, 16, QIcon::Normal, QIcon::Off).toImage();
    QImage const disabled = icon.pixmap(16, 16, QIcon::Disabled, QIcon::Off).toImage();
    // The alpha is summed over the whole picture because an icon has transparent areas, so no
    // single pixel is sure to be painted.
    int normalAlpha = 0;
    int disabledAlpha = 0;
    for (int y = 0; y < normal.height(); ++y)
      for (int x = 0; x < normal.width(); ++x)
      {
        normalAlpha += normal.pixelColor(x, y).alpha();
        disabledAlpha += disabled.pixelColor(x, y).alpha();
      }
    // Must hold before the comparison below means anything: two blank pictures would also agree
    // within its tolerance.
    EXPECT_GT(normalAlpha, 0) << key;
    // The disabled picture carries a tenth of the normal alpha. The tolerance is 2 % of the normal
    // sum plus 16: for a sum of 10000 the disabled sum may lie between 784 and 1216.
    EXPECT_NEAR(disabledAlpha, normalAlpha / 10, normalAlpha / 50 + 16) << key;
  }
}

TEST(TEditAreaRules, AffinityChangesAndIcons)
{
  // The types the living factories edit: audio files, montages and unknown wave files.
  TDocFactory const waves{"Wave", "Audio File", "wav"};
  TDocFactory const montages{"AudioMontage", "Audio Montage", "mon"};
  TDocFactory const unknown{"UnknownWave", "Unknown Wave File", "926"};
  // The mask is built from the factories alive at this moment, so the three above must stay in
  // scope. The rows below that reach "all types" hold only if exactly these three bits are set,
  // hence the ASSERT.
  ASSERT_EQ(TDocManager::EditableDocTypeMask(), 1 | 2 | 0x4000);
  struct TCase
  {
    int affinity;
    int value;
    bool checked;
    int result;
  };
  // Checking a type while all types are accepted (-1) narrows the group to that type. After that
  // the bits add up: 1 with 2 gives 3, and 3 without 1 gives 2. Two ways lead back to -1: removing
  // the last bit, since a group that accepts nothing is not allowed, and completing the mask, as
  // 0x4001 with 2 gives 0x4003. Unchecking under -1 changes nothing.
  TCase const cases[] = {
      {-1, 1, true, 1},   {1, 2, true, 3},    {3, 1, false, 2},          {2, 2, false, -1},
      {3, -1, false, -1}, {-1, 4, false, -1}, {1 | 0x4000, 2, true, -1}, {1 | 2 | 0x4000, 0x4000, false, 3},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(TEditArea::ChangedAffinity(c.affinity, c.value, c.checked), c.result)
        << c.affinity << " " << c.value;
  EXPECT_EQ(TEditArea::AffinityIconName(-1), QStringLiteral("all 32"));
  EXPECT_EQ(TEditArea::AffinityIconName(1), QStringLiteral("wave_ribbon 32"));
  EXPECT_EQ(TEditArea::AffinityIconName(0x20000000), QStringLiteral("script_ribbon 32"));
  // Two or more types share one icon, whatever the types are.
  EXPECT_EQ(TEditArea::AffinityIconName(3), QStringLiteral("check_boxes 32"));
  // An empty name means there is no icon for this value. The group's button then keeps the icon it
  // had, which AffinityActionsSetTheGroupsAffinityAndIcon checks.
  EXPECT_EQ(TEditArea::AffinityIconName(0x4000), QString());
  EXPECT_EQ(TEditArea::AffinityIconName(0), QString());
}

TEST(TEditAreaRules, DocumentsGoToTheBestMatchingTabGroup)
{
  struct TCase
  {
    QList<int> affinities;
    int type;
    bool force;
    int chosen; // index of the group, -1 none
    EFileTabGroupAffinity level;
  };
  // The level outranks the order of the groups. An affinity equal to the type is exact, one that
  // contains its bit among others is chosen, and -1 is any. So {-1, 1} gives type 1 to the second
  // group, and {3, -1} gives it to the first because 3 contains 1. With {2} nothing fits and no
  // group is found; forced, {2, 4} yields the first group, but the level still reads none.
  TCase const cases[] = {
      {{1, -1}, 1, false, 0, EAffinityExact},  {{1, -1}, 2, false, 1, EAffinityAny},
      {{3, -1}, 1, false, 0, EAffinityChosen}, {{-1, 1}, 1, false, 1, EAffinityExact},
      {{2}, 1, false, -1, EAffinityNone},      {{2, 4}, 1, true, 0, EAffinityNone},
  };
  for (TCase const& c : cases)
  {
    TDockSpace space;
    QList<TFileTabGroup*> groups;
    for (int affinity : c.affinities)
    {
      groups << Group(affinity);
      space.Dock(groups.last(), TDockLocation{nullptr, 3, -1});
    }
    // Starts at a value that the last two rows do not expect, so those rows also prove that the
    // function writes the level when nothing matches.
    EFileTabGroupAffinity level = EAffinityExact;
    TFileTabGroup* found = FindBestTabGroupToHostDocument(space, c.type, c.force, &level);
    EXPECT_EQ(found, c.chosen < 0 ? nullptr : groups.at(c.chosen)) << c.type;
    EXPECT_EQ(level, c.level) << c.type;
  }
  // Forced, the stamped current group wins over the first.
  TDockSpace space;
  TFileTabGroup* first = Group(2);
  TFileTabGroup* second = Group(2);
  space.Dock(first, TDockLocation{nullptr, 4, -1});
  // Docked relative to the first group, which therefore has to be in the space already.
  space.Dock(second, TDockLocation{first, 1, -1});
  space.StampActiveTabGroup(second);
  EXPECT_EQ(FindBestTabGroupToHostDocument(space, 1, true, nullptr), second);
  // The stamp helps only when forced: both groups accept type 2 alone, so type 1 finds no group
  // here. The null pointer says that the caller does not want the level.
  EXPECT_EQ(FindBestTabGroupToHostDocument(space, 1, false, nullptr), nullptr);
}

// The edit area is one instance for the whole process, so tab groups, active document and bar
// position carry over from test to test. Tests that need a known set of tab groups therefore
// create their own file group and have the area build that one.
class TEditAreaTest : public testing::Test
{
protected:
  // Runs once before the first test of the suite; the tests rely on the ribbon, the transport bar
  // and the layout that are built here.
  static void SetUpTestSuite()
  {
    TEditArea* area = TEditArea::Instance();
    area->BuildContents();
  }
  // Makes the edit area the place where the project shows its documents, and has both kinds shown
  // in a TKindView, whose front changes reach s_log.
  void SetUp() override
  {
    s_log.clear();
    GetProject().SetDocumentHost(TEditArea::Instance());
    GetProject().RegisterViewFactory("Wave", TKindDocument::staticMetaObject,
                                     [](TDocument& document, QWidget* parent) -> TView*
                                     { return new TKindView(&document, parent); });
    GetProject().RegisterViewFactory("AudioMontage", TKindDocument::staticMetaObject,
                                     [](TDocument& document, QWidget* parent) -> TView*
                                     { return new TKindView(&document, parent); });
  }
  void TearDown() override
  {
    // Audio files get their own windows back, as the program registers them, for the tests after.
    GetProject().RegisterViewFactory(TWaveFactory::kKindName, TWave::staticMetaObject,
                                     &TWaveFactory::CreateView);
    GetProject().UnregisterViewFactory("AudioMontage");
    GetProject().SetDocumentHost(nullptr);
  }
  // Inserts the document as visible, so its view and tab exist when this returns. The caller must
  // end the document's life before the fixture goes, by deleting it or by closing its tab.
  TKindDocument* Open(TDocFactory const& factory, QString const& title)
  {
    auto* document = new TKindDocument(&factory, title, &manager);
    EXPECT_TRUE(GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
    return document;
  }
  // The documents are built with the addresses of these members, so they must be gone before the
  // members are. The two factories also count as living ones, which puts the types 1 and 2 into
  // the editable mask for the length of a test.
  TDocManager manager;
  TDocFactory waveFactory{"Wave", "Audio File", "wav"};
  TDocFactory montageFactory{"AudioMontage", "Audio Montage", "mon"};
};

TEST_F(TEditAreaTest, PresetsBuildTheirTabGroups)
{
  TEditArea* area = TEditArea::Instance();
  // Indexed by preset - 1: presets 1 and 2 have one tab group, 3 and 4 have two, 5 to 7 have
  // three. Other tests choose their preset by this count.
  int const expected[] = {1, 1, 2, 2, 3, 3, 3};
  QList<QList<int>> const options = {{0}, {0}, {0, 1}, {0, 1}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
  for (int preset = 1; preset <= 7; ++preset)
  {
    // A fresh space for each preset, so the groups of the one before are not counted and the space
    // on screen is left alone.
    TDockSpace space;
    area->BuildPresetTabGroups(space, preset);
    QList<TFileTabGroup*> const groups = space.TabGroups();
    ASSERT_EQ(groups.size(), expected[preset - 1]) << preset;
    QList<int> values;
    for (TFileTabGroup* group : groups)
    {
      // A group without options reads as 0.
      int value = 0;
      ReadFileTabGroupOptions(group->GetOptions(), value);
      values << value;
    }
    // Sorted because only the set of option values is checked here, not the order in which the
    // space lists its groups.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, options.at(preset - 1)) << preset;
    // The id must be a real UUID, since a captured layout names its groups by it and a restored
    // group is created from it.
    for (TFileTabGroup* group : groups)
      EXPECT_FALSE(QUuid(group->GetId()).isNull()) << preset;
  }
}

TEST_F(TEditAreaTest, ACapturedLayoutRestoresTheSameGroupsAndTabs)
{
  TEditArea* area = TEditArea::Instance();
  // Preset 6 gives the three tab groups that the fixed indexes below depend on.
  GetProject().CreateEmptyFileGroup(6, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  TDockSpace& space = *test_support::ShownDockSite(area)->GetDockSpace();
  ASSERT_EQ(space.TabGroups().size(), 3);
  // Two audio files and a montage: the montage goes to the montage group (options 2 is the
  // montage's preset group only by its options; the affinities decide: all -1, so the current one).
  TKindDocument* a = Open(waveFactory, "a");
  TKindDocument* b = Open(waveFactory, "b");
  // Set after the audio files were opened, so it cannot move them. For the montage, 2 is now an
  // exact match, while the other two groups accept it only through -1; group 1 wins even if it is
  // not the current one.
  space.TabGroups().at(1)->SetAffinity(2);
  TKindDocument* m = Open(montageFactory, "m");
  EXPECT_GE(space.TabGroups().at(1)->FindTab(GetProject().FindFirstFileItemReferringTo(m)->GetKey()), 0);
  QByteArray const bytes = area->CaptureLayoutState();
  ASSERT_FALSE(bytes.isEmpty());
  TDockSpaceLayout captured;
  ASSERT_TRUE(captured.FromBytes(bytes));
  EXPECT_EQ(captured.TabGroups().size(), 3);

  TDockSpace restored;
  // The callback creates the groups from id and options only. The affinity of 2 set above must
  // therefore come back through the captured data, which the loop below compares group by group.
  restored.RestoreLayout(captured, true,
                         [](QByteArray const& id, QByteArray const& options)
                         { return new TFileTabGroup(id, options); });
  ASSERT_EQ(restored.TabGroups().size(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(restored.TabGroups().at(i)->GetId(), space.TabGroups().at(i)->GetId());
    EXPECT_EQ(restored.TabGroups().at(i)->GetAffinity(), space.TabGroups().at(i)->GetAffinity());
  }
  // Capturing the restored space again must give the same tree, so nothing is lost in a round trip
  // through the bytes.
  EXPECT_TRUE(restored.CaptureLayout().root == captured.root);
  restored.Clear();
  // Damaged bytes give no layout.
  TDockSpaceLayout damaged;
  QByteArray broken = bytes;
  // XOR with a value other than zero always changes the byte. Together with the three bytes cut
  // off below, the data is wrong in both content and length.
  broken[broken.size() / 2] = char(broken[broken.size() / 2] ^ 0x5A);
  broken.truncate(broken.size() - 3);
  EXPECT_FALSE(damaged.FromBytes(broken));
  // A failed read must leave the layout empty and not half filled, so that a caller can test
  // IsEmpty.
  EXPECT_TRUE(damaged.IsEmpty());
  delete a;
  delete b;
  delete m;
}

TEST_F(TEditAreaTest, ActivationRunsItsStepsInOrderOnceAndEmitsOldAndNew)
{
  TEditArea* area = TEditArea::Instance();
  GetProject().CreateEmptyFileGroup(3, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  QMainWindow window;
  // Inside this test the name hides the fixture's TDocManager. Open is a member of the fixture and
  // still passes the document manager. Constructing the window manager also sets g_windowManager,
  // through which the activation reaches it.
  TWindowManager manager(window);
  ASSERT_EQ(g_windowManager, &manager);
  // Attached before the first document is opened, so no change of type is missed.
  QSignalSpy configured(&manager, &TWindowManager::SignalMainWindowsDocumentType);
  // Plain red marks the wave kind's own icon, so one pixel in the middle tells it from the
  // application's logo.
  QPixmap red(48, 48);
  red.fill(Qt::red);
  // The logo comes from the first living factory of the kind (another test may have made one).
  TDocFactory* const logoFactory = TDocManager::FindFactory(1);
  ASSERT_NE(logoFactory, nullptr);
  // The factory found may belong to another test and live on, so its icon is put back further
  // down.
  QIcon const savedIcon = logoFactory->GetIcon();
  logoFactory->SetIcon(QIcon(red));
  QSignalSpy focused(area, &TEditArea::SignalNewFocusedDocument);
  TKindDocument* wave = Open(waveFactory, "wave");
  TKindDocument* montage = Open(montageFactory, "montage");
  // At least two, not exactly two: opening a document may emit more than once. Only the last
  // signal is examined, with the old document first and the new one second.
  ASSERT_GE(focused.size(), 2);
  EXPECT_EQ(focused.last().at(0).value<TDocument*>(), wave);
  EXPECT_EQ(focused.last().at(1).value<TDocument*>(), montage);
  EXPECT_EQ(area->GetDocumentType(), 2);
  EXPECT_EQ(area->findChild<TTransportBar*>()->GetDocumentType(), 2);
  // The window manager and the logo follow the type: a kind's own icon, else the application's.
  ASSERT_GE(configured.size(), 1);
  EXPECT_EQ(configured.last().at(0).toInt(), 2);
  QImage const applicationLogo = area->GetRibbon()
                                     ->findChild<QLabel*>(QStringLiteral("RibbonLogo"))
                                     ->pixmap(Qt::ReturnByValue)
                                     .toImage();
  EXPECT_EQ(applicationLogo.size(), QSize(48, 48));
  EXPECT_NE(applicationLogo.pixelColor(24, 24), QColor(Qt::red));
  // Asks whether the logo would show if the area did, since the area need not be on screen in this
  // test.
  EXPECT_TRUE(area->GetRibbon()->findChild<QLabel*>(QStringLiteral("RibbonLogo"))->isVisibleTo(area));
  EXPECT_TRUE(s_log.contains("disconnect wave with view"));
  EXPECT_TRUE(s_log.contains("front wave 0"));
  EXPECT_TRUE(s_log.contains("front montage 1"));
  // The list compares whole entries, so "connect montage" is not found inside "disconnect
  // montage". The new document's actions must be connected before its view comes to the front.
  EXPECT_LT(s_log.indexOf("connect montage"), s_log.indexOf("front montage 1"));

  // The same document again runs nothing.
  QUuid const waveKey = GetProject().FindFirstFileItemReferringTo(wave)->GetKey();
  // The montage is active, so this first call is a real change to the wave. Only the second call,
  // after the count is taken and the log cleared, asks for the document that is already active.
  area->OnActivatedFileItem(waveKey, BNoFocus);
  int const before = focused.size();
  s_log.clear();
  area->OnActivatedFileItem(waveKey, BNoFocus);
  EXPECT_EQ(focused.size(), before);
  EXPECT_TRUE(s_log.isEmpty());
  EXPECT_EQ(area->GetDocumentType(), 1);
  EXPECT_EQ(area->GetRibbon()
                ->findChild<QLabel*>(QStringLiteral("RibbonLogo"))
                ->pixmap(Qt::ReturnByValue)
                .toImage()
                .pixelColor(24, 24),
            QColor(Qt::red));
  EXPECT_EQ(configured.last().at(0).toInt(), 1);
  // Filled beforehand so that the check below proves the call wrote the title through its
  // reference.
  QString title = QStringLiteral("unchanged");
  EXPECT_EQ(area->DocTypeIconAndTitle(title).pixmap(48, 48).toImage().pixelColor(24, 24), QColor(Qt::red));
  EXPECT_EQ(title, logoFactory->GetDocumentType());
  logoFactory->SetIcon(savedIcon);

  // The benchmark category logs each step, in order.
  const_cast<QLoggingCategory&>(BenchDocActivation()).setEnabled(QtInfoMsg, true);
  s_messages.clear();
  // The handler is replaced for the whole process, so it is installed only around the one
  // activation and put back before the checks.
  QtMessageHandler const previous = qInstallMessageHandler(&Collect);
  // The wave is the active document at this point, so this is a real change. Activating the wave
  // again would return early and log nothing.
  area->OnActivatedFileItem(GetProject().FindFirstFileItemReferringTo(montage)->GetKey(), BNoFocus);
  qInstallMessageHandler(previous);
  const_cast<QLoggingCategory&>(BenchDocActivation()).setEnabled(QtInfoMsg, false);
  QStringList const steps = {"After DefineActiveView",
                             "After SetLogoPixmap",
                             "After ConfigureMainWindowsForDocumentType",
                             "After TransportBar()->ConfigureForDocType",
                             "After doc->ConnectActions",
                             "After SignalNewFocusedDocument",
                             "After FrontViewChange",
                             "After m_ribbon->ConfigureForDocument",
                             "After g_workspace->AR()->ConfigureForDocumentType",
                             "After g_workspace->AR()->NotifyActiveDocChange"};
  // Each search begins just after the last match, so other messages may stand between two steps,
  // but a step that comes too early is not found.
  int at = -1;
  for (QString const& step : steps)
  {
    int found = -1;
    for (int i = at + 1; i < s_messages.size() && found < 0; ++i)
      if (s_messages.at(i).contains(step))
        found = i;
    EXPECT_GT(found, at) << step.toStdString() << "\n" << s_messages.join("\n").toStdString();
    // A missing step gives -1; max then keeps the last good position, so the steps after it are
    // still checked and one gap does not make them all fail.
    at = std::max(at, found);
  }

  // The view history: each view once, newest last.
  QList<TView*> const history = area->LiveViewHistory();
  // At least two, because the area is shared and views of earlier tests may still be alive in the
  // history.
  ASSERT_GE(history.size(), 2);
  EXPECT_EQ(history.last()->GetDocument(), montage);
  EXPECT_EQ(area->PreviousView(history.last())->GetDocument(), wave);
  delete wave;
  delete montage;
  // A deleted document reads as none, and its tab went with its item.
  EXPECT_EQ(GetActiveDocument(), nullptr);
  EXPECT_EQ(area->TabGroupOfFileItem(waveKey), nullptr);
}

TEST_F(TEditAreaTest, TransportBarPositions)
{
  TEditArea* area = TEditArea::Instance();
  QGridLayout* grid = qobject_cast<QGridLayout*>(area->layout());
  struct TCase
  {
    int position;
    int ribbonRow;
    int stackRow;
    int barRow; // -1: not in the grid
    bool visible;
  };
  // A visible bar takes one of three rows and pushes the others: 2 puts it above the ribbon, 5
  // between ribbon and stack, 3 below both. With -1 it leaves the grid and the stack moves up to
  // row 1. The rows run on the same area, so each one also tests the move away from the position
  // before it.
  for (TCase const& c : {TCase{2, 1, 2, 0, true}, TCase{5, 0, 2, 1, true}, TCase{3, 0, 1, 2, true},
                         TCase{-1, 0, 1, -1, false}})
  {
    area->SetTransportBarPosition(c.position);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(static_cast<QWidget*>(area->GetRibbon())), &row, &column, &rowSpan,
                          &columnSpan);
    EXPECT_EQ(row, c.ribbonRow) << c.position;
    // Direct children only, so a stacked widget nested deeper in the area cannot be taken for the
    // area's own.
    grid->getItemPosition(
        grid->indexOf(area->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)), &row, &column,
        &rowSpan, &columnSpan);
    EXPECT_EQ(row, c.stackRow) << c.position;
    // A hidden bar is still a child of the area, so findChild returns it although the grid no
    // longer knows it.
    int const barIndex = grid->indexOf(area->findChild<TTransportBar*>());
    if (c.barRow < 0)
    {
      EXPECT_LT(barIndex, 0) << c.position;
    }
    else
    {
      grid->getItemPosition(barIndex, &row, &column, &rowSpan, &columnSpan);
      EXPECT_EQ(row, c.barRow) << c.position;
    }
    EXPECT_EQ(area->findChild<TTransportBar*>()->isVisibleTo(area), c.visible) << c.position;
  }
  // The ribbon's band: the whole width, to 4 pixels above the ribbon's bottom, below a bar on top.
  area->resize(1200, 800);
  area->SetTransportBarPosition(2);
  // Lays the grid out at once. No event loop runs here, so without this call the geometries read
  // below would still be the old ones.
  qobject_cast<QGridLayout*>(area->layout())->activate();
  // The bar's own dark background below the ribbon.
  TTransportBar* const bar = area->findChild<TTransportBar*>();
  EXPECT_TRUE(bar->autoFillBackground());
  EXPECT_EQ(bar->palette().color(QPalette::Active, QPalette::Window), bar->palette().color(QPalette::Dark));
  QRect const ribbon = area->GetRibbon()->geometry();
  EXPECT_EQ(area->RibbonBandRect(),
            QRect(0, area->findChild<TTransportBar*>()->height(), 1200, ribbon.bottom() - 3));
  area->SetTransportBarPosition(3);
  qobject_cast<QGridLayout*>(area->layout())->activate();
  // The dark background belongs to the bar on top only; moving the bar to the bottom has to switch
  // it off again.
  EXPECT_FALSE(bar->autoFillBackground());
  // QRect::bottom() is the last row of pixels, not the one after it. For a ribbon from 0 with a
  // height of 100 it is 99, so the band is 96 high and ends 4 pixels short.
  EXPECT_EQ(area->RibbonBandRect(), QRect(0, 0, 1200, area->GetRibbon()->geometry().bottom() - 3));
  // The hint is a fixed size; the resize to 1200 x 800 has no influence on it.
  EXPECT_EQ(area->sizeHint(), QSize(2000, 2000));
}

TEST_F(TEditAreaTest, AffinityActionsSetTheGroupsAffinityAndIcon)
{
  // The types the living factories edit: audio files, montages and unknown wave files.
  TDocFactory const unknown{"UnknownWave", "Unknown Wave File", "926"};
  ASSERT_EQ(TDocManager::EditableDocTypeMask(), 1 | 2 | 0x4000);
  TEditArea* area = TEditArea::Instance();
  // Preset 2 has a single tab group, so first() below is the only one, and the split can be
  // checked against a known start.
  GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  TFileTabGroup* group = test_support::ShownDockSite(area)->GetDockSpace()->TabGroups().first();
  // "All types" and one action per edited type; none for a type no factory edits.
  QList<int> values;
  // Checkable actions that carry data are the affinity choices, with the type as the data; other
  // actions of the group are skipped.
  for (QAction* action : group->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
    if (action->isCheckable() && action->data().isValid())
      values.append(action->data().toInt());
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (QList<int>{-1, 1, 2, 0x4000}));
  EXPECT_EQ(group->GetAffinity(), -1);
  EXPECT_TRUE(group->AffinityAction(-1)->isChecked());

  // Each row starts from "all types" and triggers the actions in turn.
  struct TCase
  {
    QList<int> triggered;
    int affinity;
    char const* icon;
  };
  // The third row runs -1, 1, 3, 0x4003, which is the full mask and so becomes -1; the next row
  // shows that the order does not matter. {1, 1} unchecks the only type and falls back to -1,
  // while {1, 2, 2} goes 1, 3, 1.
  TCase const cases[] = {
      {{1}, 1, "wave_ribbon 32"},
      {{2}, 2, "montage_ribbon 32"},
      {{1, 2}, 3, "check_boxes 32"},
      {{1, 2, 0x4000}, -1, "all 32"}, // every edited type is all types
      {{2, 0x4000, 1}, -1, "all 32"},
      {{1, 1}, -1, "all 32"}, // the last checked type unchecked
      {{1, 2, 2}, 1, "wave_ribbon 32"},
      {{1, -1}, -1, "all 32"},
      {{0x4000}, 0x4000, "all 32"}, // a type without an icon of its own keeps the last icon
      {{1, 0x4000}, 0x4001, "check_boxes 32"},
  };
  for (TCase const& c : cases)
  {
    // Every row must begin at -1. If the group is there already, the trigger unchecks an action
    // that was checked, but the affinity stays -1, as the rule for unchecking under "all types"
    // demands.
    group->AffinityAction(-1)->trigger();
    ASSERT_EQ(group->GetAffinity(), -1);
    for (int value : c.triggered)
      group->AffinityAction(value)->trigger();
    QString const row = QStringLiteral("after %1").arg(c.triggered.size());
    EXPECT_EQ(group->GetAffinity(), c.affinity) << qPrintable(row) << " first " << c.triggered.first();
    EXPECT_EQ(group->CenterButton()->property("_ambrel_IconName").toString(), QString::fromLatin1(c.icon))
        << qPrintable(row) << " first " << c.triggered.first();
    EXPECT_EQ(group->AffinityAction(-1)->isChecked(), c.affinity == -1);
    // In -1 every bit is set, so the mask alone would call all the types checked. The extra test
    // says that under "all types" only that one action is checked. With 3, the actions 1 and 2 are
    // checked and 0x4000 is not.
    for (int type : {1, 2, 0x4000})
      EXPECT_EQ(group->AffinityAction(type)->isChecked(), c.affinity != -1 && (c.affinity & type) != 0)
          << type;
  }
  group->AffinityAction(-1)->trigger();

  // Split beside it and below it, then the empty groups go again.
  TDockSpace& space = *test_support::ShownDockSite(area)->GetDockSpace();
  area->_SplitHorizontally(group);
  area->_SplitVertically(group);
  QList<TFileTabGroup*> const groups = space.TabGroups();
  ASSERT_EQ(groups.size(), 3);
  EXPECT_EQ(groups.first(), group);
  for (TFileTabGroup* added : groups.mid(1))
  {
    // A split adds tab groups to the same file group; documents opened there stay in the same set
    // of files.
    EXPECT_EQ(added->GetFileGroupKey(), group->GetFileGroupKey());
    area->RemoveTabGroup(added);
  }
  // Lets pending events run before the space is counted, so the removal does not have to be
  // finished when RemoveTabGroup returns.
  QCoreApplication::processEvents();
  EXPECT_EQ(space.TabGroups(), QList<TFileTabGroup*>({group}));
}

TEST_F(TEditAreaTest, RibbonFollowsTheDocumentKindAndComesBackToItsSection)
{
  TEditArea* area = TEditArea::Instance();
  TRibbonControl* ribbon = area->GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  // Eighteen sections in key order: seven placeholders and eleven documents' sections.
  for (int key = 2; key <= 23; ++key)
    ribbon->SectionOfKey(key);
  QList<int> keys;
  // SectionAt returns null past the last section, which ends the loop.
  for (int i = 0; ribbon->SectionAt(i); ++i)
    keys << ribbon->KeyOfSection(ribbon->SectionAt(i));
  EXPECT_EQ(keys, QList<int>({2, 3, 4, 5, 6, 7, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));

  // No document: only the placeholders, disabled.
  ribbon->ConfigureForDocument(nullptr);
  EXPECT_EQ(test_support::RibbonTabTitles(ribbon),
            QStringList({"View", "Edit", "Insert", "Process", "Fade", "Envelope", "Render"}));
  for (int key : {2, 5, 13, 15, 18, 20, 22})
  {
    EXPECT_TRUE(ribbon->SectionOfKey(key)->IsShown()) << key;
    EXPECT_FALSE(ribbon->SectionOfKey(key)->isEnabled()) << key;
  }

  GetProject().CreateEmptyFileGroup(3, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  // The first document: its kind's default section.
  TKindDocument* wave = Open(waveFactory, "wave");
  EXPECT_EQ(ribbon->CurrentSection()->GetName(), QByteArray("EditWave"));
  // Once a document is open, the disabled section of the Edit group gives way to the document's
  // own.
  EXPECT_FALSE(ribbon->SectionOfKey(5)->IsShown());
  EXPECT_TRUE(ribbon->SectionOfKey(14)->IsShown());
  EXPECT_FALSE(ribbon->SectionOfKey(17)->IsShown());
  // To a montage: the Edit group by name, then back to the remembered section.
  TKindDocument* montage = Open(montageFactory, "montage");
  EXPECT_EQ(ribbon->CurrentSection()->GetName(), QByteArray("EditMontage"));
  EXPECT_TRUE(ribbon->SectionOfKey(19)->IsShown());
  // Leaves the montage on a section that is not its default. Without that, the return to it
  // further down could not tell a remembered section from the default one.
  ribbon->ActivateSectionByKey(14, false, false);
  QUuid const waveKey = GetProject().FindFirstFileItemReferringTo(wave)->GetKey();
  QUuid const montageKey = GetProject().FindFirstFileItemReferringTo(montage)->GetKey();
  area->OnActivatedFileItem(waveKey, BNoFocus);
  EXPECT_EQ(ribbon->CurrentSection()->GetName(), QByteArray("EditWave"));
  area->OnActivatedFileItem(montageKey, BNoFocus);
  // "EditMontage" would appear here if the ribbon chose by group name again; the section used last
  // for this kind has priority.
  EXPECT_EQ(ribbon->CurrentSection()->GetName(), QByteArray("MontageInsert"));

  // Minimised: no activation without force; forced it works.
  ribbon->SetMinimized(true);
  EXPECT_FALSE(ribbon->ActivateSectionByKey(7, false, false));
  EXPECT_TRUE(ribbon->ActivateSectionByKey(7, true, false));
  // The argument does not pick the part: even with false, the second part is the one checked
  // afterwards, and the first is not.
  ribbon->ShowEnvelopeSectionSecondPart(false);
  EXPECT_TRUE(ribbon->IsSecondEnvelopePartChecked());
  EXPECT_FALSE(ribbon->IsFirstEnvelopePartChecked());
  ribbon->SetMinimized(false);
  // Counted from 0, Render is at 6 in the list of seven titles checked above; its document section
  // has the key 23.
  EXPECT_TRUE(ribbon->ShowNamedSection(6, true));
  EXPECT_EQ(ribbon->CurrentSection()->GetName(), QByteArray("Render"));
  EXPECT_EQ(ribbon->GetSectionTitle(23), QStringLiteral("Render"));
  delete wave;
  delete montage;
}

TEST_F(TEditAreaTest, BarPositionMenuPlacesTheTransportBar)
{
  TEditArea* area = TEditArea::Instance();
  // Created without a parent, so nobody else deletes the menu and the unique_ptr has to.
  std::unique_ptr<QMenu> menu(area->GetRibbon()->CreateBarPositionMenu(nullptr));
  QStringList texts;
  QAction* top = nullptr;
  QAction* hidden = nullptr;
  for (QAction* action : menu->actions())
  {
    texts << action->text();
    // The whole text is compared, because "Top Right" and "Top Left" of the command bar are in the
    // same menu.
    if (action->text() == "Top")
      top = action;
    if (action->text() == "Hidden")
      hidden = action;
  }
  // The two captions are actions of the menu as well, so they appear in the list beside the
  // positions they head.
  EXPECT_EQ(texts, QStringList({"Command Bar", "Top Right", "Top Left", "Bottom Left", "Transport Bar", "Top",
                                "Middle", "Bottom", "Hidden"}));
  ASSERT_TRUE(top && hidden);
  top->trigger();
  int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
  qobject_cast<QGridLayout*>(area->layout())
      ->getItemPosition(
          qobject_cast<QGridLayout*>(area->layout())->indexOf(area->findChild<TTransportBar*>()), &row,
          &column, &rowSpan, &columnSpan);
  EXPECT_EQ(row, 0);
  // A visible bar is highlighted for a moment (when the edit area is shown).
  area->show();
  top->trigger();
  // Checked directly after the trigger, without running events, because the highlight lasts only
  // for a moment.
  EXPECT_NE(area->findChild<TTransportBar*>()->findChild<QWidget*>("TEyeCatcher"), nullptr);
  hidden->trigger();
  EXPECT_FALSE(area->findChild<TTransportBar*>()->isVisibleTo(area));
  area->hide();
  // The edit area is shared, so the bar goes back to the bottom for the tests that follow.
  area->SetTransportBarPosition(3);
  // The command bar holds its own entries; the registered ones need a main window.
  TQuickAccessBar* bar = area->GetRibbon()->GetQuickAccessBar();
  EXPECT_NE(bar->FindAction("QuickNew"), nullptr);
  EXPECT_NE(bar->FindAction("QuickOpen"), nullptr);
  EXPECT_NE(bar->FindAction("QuickSaveAs"), nullptr);
  EXPECT_EQ(bar->GetCustomizeAction()->toolTip(), QStringLiteral("Customize Command Bar"));
}

// The Clip panel's colour gallery: the 20 clip colours of the montage style in 4 rows of 5; a click
// colours the focused clip of the active montage view with the item's index + 1; the Color button
// is enabled only while the montage has a focused clip.
TEST(TRibbonViewSections, ClipColorGalleryColoursTheFocusedClip)
{
  // Another test may already have set the global style. It is created, and released at the end,
  // only if there was none.
  bool const ownStyle = !g_montageStyle;
  if (ownStyle)
    g_montageStyle = std::make_unique<TMontageStyle>();
  // Must come before the ribbon is built and asked for a section, since the panels looked up below
  // come from these registrations.
  RegisterRibbonViewSections();
  QWidget host;
  TRibbonControl ribbon(&host, nullptr, nullptr, nullptr);
  TRibbonSection* section = ribbon.SectionOfKey(4);
  ASSERT_NE(section, nullptr);
  auto* menu = section->findChild<QMenu*>("ClipColors");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->menuAction()->whatsThis(), QStringLiteral("Apply a color to the clip"));
  // value(0) gives null for an empty menu, and qobject_cast passes null through, so an empty menu
  // fails at the ASSERT and does not crash.
  auto* holder = qobject_cast<QWidgetAction*>(menu->actions().value(0));
  ASSERT_NE(holder, nullptr);
  auto* gallery = qobject_cast<TRibbonGallery*>(holder->defaultWidget());
  ASSERT_NE(gallery, nullptr);
  ASSERT_EQ(test_support::GalleryItemCount(gallery), 20);
  EXPECT_EQ(gallery->GetColumnCount(), 5);
  // Scheme 0 has no item in the gallery: item 0 shows scheme 1 and item 19 shows scheme 20.
  for (int item = 0; item < 20; ++item)
    EXPECT_EQ(test_support::SwatchColor(test_support::GalleryItemButton(gallery, item)),
              g_montageStyle->m_schemes[item + 1].m_channels[0].m_backgroundTop.m_normal)
        << item;
  QToolButton* color = nullptr;
  // The button is found through the menu it opens.
  for (QToolButton* button : section->findChildren<QToolButton*>())
    if (button->menu() == menu)
      color = button;
  ASSERT_NE(color, nullptr);

  TMontage montage;
  auto owned = std::make_unique<TClip>();
  // The montage takes over the clip; the raw pointer stays usable for as long as the montage
  // lives.
  TClip* clip = montage.AddClip(std::move(owned));
  TMontageView view(&montage);
  ribbon.ConfigureForDocument(&montage);
  EXPECT_FALSE(color->isEnabled());
  montage.SetFocusedClip(clip);
  // The ribbon is configured again after the focus is set, since the button's state is worked out
  // from the montage at that time.
  ribbon.ConfigureForDocument(&montage);
  EXPECT_TRUE(color->isEnabled());

  // Without an active montage view a click does nothing; with one the clip takes the colour.
  test_support::GalleryItemButton(gallery, 3)->click();
  // 0 is the value of a clip that was never coloured, and item index + 1 can never give it. Item 3
  // therefore gives 4 once a view is active.
  EXPECT_EQ(clip->m_color, 0);
  g_montageSignaler.SetActiveView(&view);
  test_support::GalleryItemButton(gallery, 3)->click();
  // Cleared right after the click, because the signaler is global and the view is a local of this
  // test.
  g_montageSignaler.SetActiveView(nullptr);
  EXPECT_EQ(clip->m_color, 4);
  if (ownStyle)
    g_montageStyle.reset();
}

// The Playback panel's radio buttons show the scroll mode the views follow: also after the keyboard
// command changed the actions.
TEST(TRibbonViewSections, PlaybackRadiosFollowTheirActions)
{
  TActionRegistry registry;
  QObject owner;
  auto* group = new QActionGroup(&owner);
  // Exclusive, so checking one action unchecks the others; the radios have to follow that second
  // change too.
  group->setExclusive(true);
  for (char const* name : {"ActImmobileView", "ActViewFollowsCursor", "ActScrollAudioAlways"})
  {
    auto* action = new QAction(QString::fromLatin1(name), &owner);
    action->setCheckable(true);
    group->addAction(action);
    registry.Register(name, action);
  }
  // Set before the ribbon exists, so the first check on the radios covers the state they pick up
  // when they are built.
  registry.GetAction("ActViewFollowsCursor")->setChecked(true);
  RegisterRibbonViewSections();
  QWidget host;
  TRibbonControl ribbon(&host, nullptr, nullptr, &registry);
  TRibbonSection* section = ribbon.SectionOfKey(3);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->Panels().size(), 7);
  ASSERT_TRUE(section->findChild<QRadioButton*>("ActImmobileView") &&
              section->findChild<QRadioButton*>("ActViewFollowsCursor") &&
              section->findChild<QRadioButton*>("ActScrollAudioAlways"));
  EXPECT_TRUE(section->findChild<QRadioButton*>("ActViewFollowsCursor")->isChecked());
  // The keyboard command: the action alone changes.
  registry.GetAction("ActScrollAudioAlways")->trigger();
  EXPECT_TRUE(section->findChild<QRadioButton*>("ActScrollAudioAlways")->isChecked());
  EXPECT_FALSE(section->findChild<QRadioButton*>("ActViewFollowsCursor")->isChecked());
  // Section 4 has radios with the same object names, so they are looked up within their own
  // section; both sets follow the one group of actions.
  EXPECT_TRUE(ribbon.SectionOfKey(4)->findChild<QRadioButton*>("ActScrollAudioAlways")->isChecked());
  // A click on a radio triggers its action.
  section->findChild<QRadioButton*>("ActImmobileView")->click();
  EXPECT_TRUE(registry.GetAction("ActImmobileView")->isChecked());
  EXPECT_TRUE(section->findChild<QRadioButton*>("ActImmobileView")->isChecked());
  EXPECT_FALSE(section->findChild<QRadioButton*>("ActScrollAudioAlways")->isChecked());
  // The zoom cross's middle is a picture.
  QToolButton* decoration = section->findChild<QToolButton*>("ZoomDecoration");
  ASSERT_NE(decoration, nullptr);
  // The picture is a tool button only in form: the mouse passes through it.
  EXPECT_TRUE(decoration->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(ribbon.SectionOfKey(4)->Panels().at(5)->GetTitle(), QStringLiteral("Clip"));
}

TEST_F(TEditAreaTest, ViewHistoryHoldsEachViewOnceAndAtMost31)
{
  TEditArea* area = TEditArea::Instance();
  std::vector<std::unique_ptr<TView>> views;
  // More views than the history holds: after 40 calls it keeps the newest 31, which are the views
  // 9 to 39.
  for (int i = 0; i < 40; ++i)
  {
    views.push_back(std::make_unique<TView>(nullptr));
    area->RememberView(views.back().get());
  }
  // View 35 is already in the history, so it moves to the end and the size stays 31. The second
  // call finds it newest already and must not add it again.
  area->RememberView(views.at(35).get());
  area->RememberView(views.at(35).get());
  QList<TView*> const history = area->LiveViewHistory();
  EXPECT_EQ(history.size(), 31);
  EXPECT_EQ(history.last(), views.at(35).get());
  EXPECT_EQ(history.count(views.at(35).get()), 1);
  EXPECT_EQ(area->PreviousView(views.at(35).get()), views.at(39).get());
  // Destroys the view but keeps its place in the vector, so the indexes stay valid. The history
  // skips the dead view, and the one before 35 is now 38.
  views.at(39).reset();
  EXPECT_EQ(area->PreviousView(views.at(35).get()), views.at(38).get());
}

TEST_F(TEditAreaTest, NewDocumentsJoinTheActiveFileGroupAndClosingATabClosesTheDocument)
{
  TEditArea* area = TEditArea::Instance();
  TFileGroup* group = GetProject().CreateEmptyFileGroup(4, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  // Instantiating the tab groups has also made the new file group the active one, which is why the
  // document opened below lands in it.
  EXPECT_EQ(GetProject().GetActiveFileGroup(), group);
  // The file group was created with 4 but reads 0 once its tab groups have been built.
  EXPECT_EQ(group->GetLayoutPreset(), 0);
  // A QPointer turns null when its object is deleted, which makes the end of the document visible
  // without touching freed memory.
  QPointer<TKindDocument> document = Open(waveFactory, "closing");
  TFileItem* item = GetProject().FindFirstFileItemReferringTo(document);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetFileGroup(), group);
  EXPECT_EQ(item->GetDocType(), 1);
  TFileTabGroup* tabs = area->TabGroupOfFileItem(item->GetKey());
  ASSERT_NE(tabs, nullptr);
  // Copied before the tab closes, because the item that holds the key is destroyed with it.
  QUuid const key = item->GetKey();
  // The user closes the tab: the last view closes the document, and the item and tab go with it.
  emit tabs->tabCloseRequested(tabs->FindTab(key));
  EXPECT_TRUE(document.isNull());
  EXPECT_EQ(GetProject().FindFileItem(key), nullptr);
  EXPECT_EQ(area->TabGroupOfFileItem(key), nullptr);
}

TEST_F(TEditAreaTest, RibbonHintMenusOfferTheActiveDocumentsVariablesAndTheEnvelopeDataHasItsPresets)
{
  TRibbonControl* ribbon = TEditArea::Instance()->GetRibbon();
  auto const* data = dynamic_cast<TMontageEnvelopeRibbonData const*>(ribbon->GetEnvelopeRibbonState());
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(data->m_owner, ribbon);
  struct TCase
  {
    TAudioClipEnvelopeConfig const& preset;
    int kind;
    char const* folder;
  } const presets[] = {{data->m_fadeIn.preset, 0, "Presets/Audio Clip Fade-ins"},
                       {data->m_fadeOut.preset, 1, "Presets/Audio Clip Fade-outs"},
                       {data->m_envelopePreset, 2, "Presets/Audio Clip Envelopes"}};
  for (TCase const& c : presets)
  {
    EXPECT_EQ(c.preset.m_kind, c.kind) << c.folder;
    EXPECT_EQ(c.preset.GetFolder(), QString(c.folder));
  }

  // Static so that the lambda below can read it without a capture; only a lambda without captures
  // converts to a plain function pointer.
  static TMontage* s_active = nullptr;
  TMontage montage;
  montage.SetSampleRate(96000);
  s_active = &montage;
  TActiveAudioObjectQuery const previousQuery =
      SetActiveAudioObjectQuery([]() -> TAudioObject* { return s_active; });
  TLineEdit edit;
  THintMenu menu(&edit);
  ribbon->ConnectHintMenu(&menu);
  test_support::THintTargetWatch const answered(menu);
  // The variables are gathered here, so the query that returns the montage must be in place by
  // now.
  menu.Prepare();
  // Put back before the first check: an ASSERT leaves the test at once, and the query would
  // otherwise go on pointing at a local montage.
  SetActiveAudioObjectQuery(previousQuery);
  s_active = nullptr;
  EXPECT_EQ(answered.target, ribbon);
  auto const* variables = dynamic_cast<TContextualVariableSet const*>(menu.GetContextData().get());
  ASSERT_NE(nullptr, variables);
  // Read after the query was put back, so this is the value gathered during Prepare.
  EXPECT_EQ(variables->GetSamplePattern().m_sampleRate, 96000);
  EXPECT_EQ(variables->GetFileNameMode(), 0);
  // The hint menu shows the active document's values.
  EXPECT_EQ(variables->GetAutoVariables().at(42).m_value, QStringLiteral("96000"));
}

// A tab dragged to another tab group takes its view there and becomes current; a drop on its own
// group, an unknown document or a file group that does not hold it changes nothing.
TEST_F(TEditAreaTest, AMovedDocumentTabTakesItsViewToTheOtherGroup)
{
  TEditArea* area = TEditArea::Instance();
  TFileGroup* group = GetProject().CreateEmptyFileGroup(3, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  QList<TFileTabGroup*> const groups = test_support::ShownDockSite(area)->GetDockSpace()->TabGroups();
  ASSERT_EQ(groups.size(), 2);
  std::unique_ptr<TKindDocument> a(Open(waveFactory, "a"));
  std::unique_ptr<TKindDocument> b(Open(waveFactory, "b"));
  QUuid const keyA = GetProject().FindFirstFileItemReferringTo(a.get())->GetKey();
  TFileTabGroup* const source = area->TabGroupOfFileItem(keyA);
  ASSERT_NE(source, nullptr);
  // The rules for hosting decide which of the two groups took the document, so the target is
  // simply the other one.
  TFileTabGroup* const target = groups.at(0) == source ? groups.at(1) : groups.at(0);
  TView* const view = GetViewsOf(a.get()).value(0);
  ASSERT_NE(view, nullptr);

  TFilePlacement placement(group->GetKey());
  struct TRefused
  {
    char const* why;
    QUuid fileGroup;
    QByteArray fromGroup;
    QUuid document;
    // Each row spoils a single argument and keeps the others valid, so a refusal can come only
    // from the one named.
    QByteArray toGroup;
  } const refused[] = {
      {"its own group", group->GetKey(), source->GetId(), a->GetId(), source->GetId()},
      {"unknown document", group->GetKey(), source->GetId(), QUuid::createUuid(), target->GetId()},
      {"unknown file group", QUuid::createUuid(), source->GetId(), a->GetId(), target->GetId()},
  };
  for (TRefused const& c : refused)
  {
    placement.SetTabGroupId(c.toGroup);
    area->MoveDocumentTab(c.fileGroup, c.fromGroup, c.document, placement);
    EXPECT_EQ(area->TabGroupOfFileItem(keyA), source) << c.why;
  }

  placement.SetTabGroupId(target->GetId());
  area->MoveDocumentTab(group->GetKey(), source->GetId(), a->GetId(), placement);
  EXPECT_EQ(source->FindTab(keyA), -1);
  ASSERT_GE(target->FindTab(keyA), 0);
  EXPECT_EQ(target->CurrentTab(), target->FindTab(keyA));
  // Moving must hand over the existing view. A new one would lose its state, and the document
  // would have two views for a time.
  EXPECT_EQ(target->TabView(target->FindTab(keyA)), view) << "the same view, not a new one";
  EXPECT_EQ(GetViewsOf(a.get()).size(), 1);
  EXPECT_GE(source->FindTab(GetProject().FindFirstFileItemReferringTo(b.get())->GetKey()), 0);
}

// The tab a group goes back to, and the item the project makes active when nothing else is: the
// preferred one, else the first of the active file group.
TEST_F(TEditAreaTest, LastActivatedTabAndSomeActiveFileItem)
{
  TEditArea* area = TEditArea::Instance();
  GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), false);
  area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
  QList<QUuid> activated;
  // The connection is kept because the lambda refers to a local list, so it has to be cut before
  // the test ends.
  QMetaObject::Connection const connection =
      QObject::connect(&GetProject(), &TProject::SignalActivatedFileItem,
                       [&](QUuid const& key, BTakeFocus) { activated << key; });
  EXPECT_FALSE(GetProject().EnsureSomeActiveFileItem(false, QUuid())) << "an empty group has none";
  EXPECT_EQ(activated.count(), 0);
  TKindDocument* a = Open(waveFactory, "a");
  TKindDocument* b = Open(waveFactory, "b");
  QUuid const keyA = GetProject().FindFirstFileItemReferringTo(a)->GetKey();
  QUuid const keyB = GetProject().FindFirstFileItemReferringTo(b)->GetKey();
  TFileTabGroup* group = area->TabGroupOfFileItem(keyA);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group, area->TabGroupOfFileItem(keyB));
  // Going to b makes a the tab to return to, and going back to a makes it b: the index names the
  // tab that was left last.
  group->setCurrentIndex(group->FindTab(keyB));
  EXPECT_EQ(group->IndexLastActivatedTab(), group->FindTab(keyA));
  group->setCurrentIndex(group->FindTab(keyA));
  EXPECT_EQ(group->IndexLastActivatedTab(), group->FindTab(keyB));
  // The tab gone, there is nothing to go back to.
  group->RemoveTab(keyB);
  EXPECT_EQ(group->IndexLastActivatedTab(), -1);

  // The first activation asked for is the one chosen (the area may echo more).
  activated.clear();
  ASSERT_TRUE(GetProject().EnsureSomeActiveFileItem(false, keyB));
  ASSERT_FALSE(activated.isEmpty());
  EXPECT_EQ(activated.first(), keyB);
  activated.clear();
  // A key that no item has must not leave the project without an active item.
  ASSERT_TRUE(GetProject().EnsureSomeActiveFileItem(false, QUuid::createUuid()));
  ASSERT_FALSE(activated.isEmpty());
  EXPECT_EQ(activated.first(), GetProject().GetActiveFileGroup()->GetFileItems().first()->GetKey())
      << "an unknown item: the first of the active group";
  QObject::disconnect(connection);
  delete a;
  delete b;
}
