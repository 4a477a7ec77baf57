// The Markers window offscreen on a sox-made file in a real audio file view: the page follows the
// focused document's kind, edits in the table are undo steps (none for an unchanged name), the table's
// selection and the markers' selected flags follow each other without a loop, a row plays up to the
// next one (the last to the file's end), and the type menu makes a hidden type visible.
#include "source/markers/ui/TMarkersControl.h"

#include "../../waveeditor/views/support/PaneCommandFixture.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocument.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/TWaveMarkerControl.h"
#include "source/markers/ui/TWaveMarkerListModel.h"
#include "source/transport/Playback.h"
#include "source/transport/ui/PlayActions.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest/QTest>

namespace
{
// Four Generic markers 200 frames apart give the table the rows 0 to 3 in the order Intro, Verse,
// Chorus, Bridge; the row numbers and play ranges in the tests rest on this.
class MarkersWindowTest : public PaneCommandFixture
{
protected:
  void SetUp() override
  {
    PaneCommandFixture::SetUp();
    // The markers go straight into the document's list and not through a command, so the undo list
    // is still empty when a test starts.
    for (auto const& [position, name, type] :
         std::vector<std::tuple<frame_t, QString, int>>{{100, "Intro", EMarkerGeneric},
                                                        {300, "Verse", EMarkerGeneric},
                                                        {500, "Chorus", EMarkerGeneric},
                                                        {700, "Bridge", EMarkerGeneric}})
      document->GetWaveMarkers().Insert(new TMarker(position, name, QString(), type, 0, 0));
    markers = std::make_unique<TMarkersControl>();
    markers->resize(600, 300);
    // The window has to be shown and sized, since the tests click at cell positions that come from
    // the table's layout.
    markers->show();
    Focus(document.get());
  }
  void TearDown() override
  {
    // The window goes before the base fixture's teardown, because it still shows the base's
    // document.
    markers.reset();
    PaneCommandFixture::TearDown();
  }
  // Tells the window about a change of focus through both of its notifications, each with the
  // document focused before, and remembers the new one for the next call.
  void Focus(TDocument* next)
  {
    markers->_ActivatedDocument(focused, next);
    markers->_OnNewFocusedDocument(focused, next);
    focused = next;
  }
  TWaveMarkerControl* Page() const { return markers->GetWavePage(); }
  TWaveMarkerListModel* Model() const
  {
    return qobject_cast<TWaveMarkerListModel*>(Page()->GetTable()->model());
  }
  // In the coordinates of the table's viewport, which is why the clicks are sent to the viewport
  // and not to the table.
  QRect CellRect(int row, int column) const
  {
    return Page()->GetTable()->visualRect(Model()->index(row, column));
  }
  // Reads the selected flags of the markers themselves, not the table's selection, so a test can
  // check that the two agree.
  QStringList SelectedNames() const
  {
    QStringList names;
    for (TMarker const* m : document->GetWaveMarkers())
      if (m->IsSelected())
        names << m->GetName();
    return names;
  }

  std::unique_ptr<TMarkersControl> markers;
  TDocument* focused = nullptr;
};
} // namespace

TEST_F(MarkersWindowTest, ThePageFollowsTheFocusedDocumentsKind)
{
  EXPECT_EQ(markers->objectName(), "MarkersWindow");
  EXPECT_EQ(markers->windowTitle(), "<color1>MARKERS</color1>");
  EXPECT_EQ(markers->DockFeatures(), 91);
  EXPECT_EQ(markers->sizeHint(), QSize(600, 200));
  EXPECT_EQ(markers->minimumSizeHint().width(), 400);
  // Compared with the height computed for the actual screen, so the test holds for any screen
  // size; the fixed examples follow.
  EXPECT_EQ(markers->minimumSizeHint().height(),
            TMarkersControl::MinimumHeightForScreen(markers->screen()->availableSize().height()));
  EXPECT_EQ(TMarkersControl::MinimumHeightForScreen(1024), 120);
  EXPECT_EQ(TMarkersControl::MinimumHeightForScreen(768), 90);
  EXPECT_EQ(Page()->GetActionRegistry().GetName(), "WaveMarkerControlRegistry");
  ASSERT_NE(Page()->findChild<QMenuBar*>(), nullptr);
  EXPECT_EQ(Page()->findChild<QMenuBar*>()->objectName(), "MenuBarWaveMarkers");
  EXPECT_EQ(markers->GetPages()->currentIndex(), TMarkersControl::kWavePage);
  EXPECT_EQ(Model()->rowCount(), 4);

  // The factories are declared before the documents that point to them, so they are destroyed
  // after them.
  TDocFactory const montageKind("AudioMontage", "Audio Montage", "mon");
  TDocFactory const podcastKind("Podcast", "Podcast", "podcast");
  TDocument montage(&montageKind, nullptr, "montage");
  TDocument podcast(&podcastKind, nullptr, "podcast");
  Focus(&montage);
  EXPECT_EQ(markers->GetPages()->currentIndex(), TMarkersControl::kMontagePage);
  // The hidden wave page lets go of the old document: its four rows must not stay behind.
  EXPECT_EQ(Model()->rowCount(), 0);
  // A podcast has no page of its own and leaves the current one showing: the montage page here,
  // the wave page further down.
  Focus(&podcast);
  EXPECT_EQ(markers->GetPages()->currentIndex(), TMarkersControl::kMontagePage);
  Focus(document.get());
  EXPECT_EQ(markers->GetPages()->currentIndex(), TMarkersControl::kWavePage);
  EXPECT_EQ(Model()->rowCount(), 4);
  Focus(&podcast);
  EXPECT_EQ(markers->GetPages()->currentIndex(), TMarkersControl::kWavePage);
  // No document keeps the page as well, but empties the table.
  Focus(nullptr);
  EXPECT_EQ(markers->GetPages()->currentIndex(), TMarkersControl::kWavePage);
  EXPECT_EQ(Model()->rowCount(), 0);
}

TEST_F(MarkersWindowTest, RenamingInTheNameCellIsOneUndoStepAndTheSameNameNone)
{
  TTableView* const table = Page()->GetTable();
  // Makes the first row's name cell, column 2, the current one. The rename helper edits whichever
  // cell is current, so this has to come first.
  markers->SetDefaultFocus();
  EXPECT_EQ(table->currentIndex(), Model()->index(0, 2));
  // F2 opens the current cell's editor, Return commits it, as the user does.
  auto const rename = [table](QString const& text)
  {
    QTest::keyClick(table, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // An editor that was closed can remain a child of the viewport until its deferred deletion, so
    // the visible one is taken.
    for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>())
      editor = open->isVisible() ? open : editor;
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes its editor through a queued call.
    QCoreApplication::processEvents();
    // Deletes the closed editor now, so that the next rename doesn't come across it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  table->setFocus();
  table->activateWindow();
  // The text is entered and committed like any other but equals the old name, so no undo step may
  // appear.
  rename("Intro");
  EXPECT_EQ(document->GetUndoList().GetCount(), 0);
  rename("Opening");
  EXPECT_EQ(document->GetWaveMarkers().At(0)->GetName(), "Opening");
  ASSERT_EQ(document->GetUndoList().GetCount(), 1);
  EXPECT_EQ(document->GetUndoList().GetHead()->GetName(), "Change marker name");
  EXPECT_EQ(Model()->data(Model()->index(0, 2)).toString(), "Opening");
  ASSERT_TRUE(document->UndoCurrentState());
  // The test doesn't refresh the model itself: after the undo it has to show the old name on its
  // own.
  EXPECT_EQ(Model()->data(Model()->index(0, 2)).toString(), "Intro");
}

TEST_F(MarkersWindowTest, SelectingRowsSelectsExactlyThoseMarkersAndSignalsOnce)
{
  TTableView* const table = Page()->GetTable();
  // The document reports a change of selection in two ways, by this signal and by a view
  // notification with hint 1008. Both are counted, since each may come only once for the whole
  // change.
  QSignalSpy signalled(document.get(), &TWave::SignalMarkerSelection);
  int notices = 0;
  QObject::connect(document.get(), &TAudioObject::SignalViewNotification,
                   [&notices](int hint, frame_t, frame_t) { notices += hint == 1008 ? 1 : 0; });
  // The three rows are gathered into one selection and applied in a single call; selecting them
  // one at a time would be three changes.
  QItemSelection three;
  for (int row : {0, 2, 3})
    three.select(Model()->index(row, 0), Model()->index(row, 4));
  Page()->GetSelectionModel()->select(three, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(SelectedNames(), (QStringList{"Intro", "Chorus", "Bridge"}));
  EXPECT_EQ(signalled.count(), 1);
  EXPECT_EQ(notices, 1);
  // A click on a row's header selects that row alone.
  signalled.clear();
  // Column 2 is the name cell. A click in column 0 would play and one in column 1 would open the
  // type menu.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, CellRect(1, 2).center());
  EXPECT_EQ(SelectedNames(), QStringList{"Verse"});
  EXPECT_EQ(signalled.count(), 1);
}

TEST_F(MarkersWindowTest, SelectingInThePaneSelectsTheRowsWithoutALoop)
{
  QSignalSpy signalled(document.get(), &TWave::SignalMarkerSelection);
  TWaveMarkerSequence& list = document->GetWaveMarkers();
  // Frames 250 to 550 take in the markers at 300 and 500 and leave out those at 100 and 700.
  document->SelectRange(250, 550, 3, false, false);
  ASSERT_TRUE(registry.ExecuteAction("ActSelectMarkersInTimeRange"));
  // The pane's one signal; the table follows without sending one back.
  EXPECT_EQ(signalled.count(), 1);
  // The pane's command set the markers' flags; these checks show that the table took them over.
  // Had it written its new selection back to the document, the count above would be more than one.
  QItemSelectionModel const* const selection = Page()->GetSelectionModel();
  EXPECT_EQ(selection->selectedRows().size(), 2);
  EXPECT_TRUE(selection->isRowSelected(1, QModelIndex()));
  EXPECT_TRUE(selection->isRowSelected(2, QModelIndex()));
  EXPECT_EQ(SelectedNames(), (QStringList{"Verse", "Chorus"}));
  // Select All of the pane selects every row of the table, and through it every shown marker.
  signalled.clear();
  ASSERT_TRUE(registry.ExecuteAction("ActSelectedAllMarkers"));
  EXPECT_EQ(selection->selectedRows().size(), 4);
  EXPECT_EQ(SelectedNames().size(), 4);
  // All four rows changed, and still the document signals once.
  EXPECT_EQ(signalled.count(), 1);
  EXPECT_TRUE(list.At(0)->IsSelected());
}

TEST_F(MarkersWindowTest, ARowPlaysToTheNextRowAndTheLastToTheEnd)
{
  int const last = Model()->rowCount() - 1;
  // A row ends one frame before the next marker: from 100 to 299, as Verse starts at 300.
  EXPECT_EQ(Page()->PlayRangeOfRow(0), std::make_pair(frame_t(100), frame_t(299)));
  EXPECT_EQ(Page()->PlayRangeOfRow(last), std::make_pair(frame_t(700), document->GetLength() - 1));
  // NoUpdate moves the current cell without selecting the row, so what is played here follows from
  // the current row alone.
  Page()->GetSelectionModel()->setCurrentIndex(Model()->index(last, 2), QItemSelectionModel::NoUpdate);
  // With the query hint the call answers with a key for what it would play: the row's range when a
  // selection range is asked for, and just the marker's position otherwise.
  EXPECT_EQ(Page()->_Play(ks_playbackQueryHint, EPlayRangeSelection),
            MakePlayRangeKey(document.get(), {700, document->GetLength() - 1}, int(EPlayRangeSelection)));
  EXPECT_EQ(Page()->_Play(ks_playbackQueryHint), MakePlayPositionKey(document.get(), 700, 0));

  // A click on the play cell plays from the marker (its left half: with the pre-roll).
  std::vector<std::pair<int, frame_t>> played;
  // A copy, because the function returns a reference to the shared services that are changed next.
  TPlayActionServices const savedServices = GetPlayActionServices();
  auto& services = GetPlayActionServices();
  // Stands in for real playback and only records what was asked for.
  services.play = [&played](TAudioObject*, int kind, frame_t position) {
    played.push_back({kind, position});
  };
  QRect const play = CellRect(1, 0);
  // One pixel inside the right edge, so the click falls in the half that plays without the
  // pre-roll.
  QTest::mouseClick(Page()->GetTable()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(play.right() - 1, play.center().y()));
  // Put back before the assertion, which could leave the test early and keep a callback that
  // refers to a local vector.
  GetPlayActionServices() = savedServices;
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], std::make_pair(4, frame_t(300)));
}

TEST_F(MarkersWindowTest, AHiddenTypeMadeByTheTypeMenuBecomesVisible)
{
  TWaveMarkerSequence& list = document->GetWaveMarkers();
  // Takes both region ends out of the visible types and leaves the others as they were, so the
  // Generic rows stay in the table.
  list.SetVisibleTypes(list.GetVisibleTypes() &
                       ~(MarkerTypeBit(EMarkerRegionStart) | MarkerTypeBit(EMarkerRegionEnd)));
  Model()->Refresh();
  // The user picks "Region Start" in the menu that the type cell opens.
  QTimer::singleShot(0,
                     []
                     {
                       auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       ASSERT_TRUE(menu);
                       for (QAction* action : menu->actions())
                         if (action->property("_ambrel_MarkerType").toInt() == EMarkerRegionStart &&
                             !action->isSeparator())
                           menu->setActiveAction(action);
                       QTest::keyClick(menu, Qt::Key_Return);
                     });
  QTest::mouseClick(Page()->GetTable()->viewport(), Qt::LeftButton, Qt::NoModifier, CellRect(0, 1).center());
  TMarker const* const changed = list.FindAt(100, MarkerTypeBit(EMarkerRegionStart));
  ASSERT_TRUE(changed);
  // Without this the changed marker would vanish from the table, as its new type was hidden.
  EXPECT_TRUE(list.IsVisibleType(EMarkerRegionStart));
  // The marker keeps row 0, so the table shows it under its new type.
  EXPECT_EQ(Model()->MarkerAt(0), changed);
  EXPECT_EQ(document->GetUndoList().GetHead()->GetName(), "Change marker type");
}

TEST_F(MarkersWindowTest, TheWindowSelectsAMarkerById)
{
  // The id is not fixed by the test, so it is read from the marker found at 500.
  TMarker const* const chorus = document->GetWaveMarkers().FindAt(500, MarkerTypeBit(EMarkerGeneric));
  ASSERT_TRUE(chorus);
  markers->SelectWaveMarkerById(chorus->GetId());
  EXPECT_EQ(SelectedNames(), QStringList{"Chorus"});
  // Selecting by id has to reach both sides: the marker's flag above and its row here, the third
  // one.
  EXPECT_TRUE(Page()->GetSelectionModel()->isRowSelected(2, QModelIndex()));
}
