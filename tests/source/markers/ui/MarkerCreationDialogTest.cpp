// The marker creation and default-name dialogs, offscreen on a sox-made file in a real audio file
// view: auto-naming, the start/end toggle, the playback position taken once, the create command while
// the dialog is shown, refused markers, the choices stored at closing and the default-name table.
#include "source/markers/ui/TMarkerCreationDialog.h"

#include "../../waveeditor/views/support/PaneCommandFixture.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TView.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerDialogs.h"
#include "source/markers/ui/TMarkerNamingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

namespace
{
// The installed hooks are lambdas without captures that read these variables at each call, so a
// test can change the active or playing document by assigning here, even while the dialog is open.
TAudioObject* s_active = nullptr;
TAudioObject* s_playing = nullptr;
// Reported by the position hook only while s_playing is set; otherwise the hook answers -1.
frame_t s_playbackPosition = -1;

// Everything these tests change outside the document is global: the marker settings, the default
// names, the transport hooks, the active-document query and the zero-crossing option. The fixture
// keeps a copy of each in SetUp and puts it back in TearDown, so a new test that changes another
// global must add it to both.
class MarkerCreationDialogTest : public PaneCommandFixture
{
protected:
  void SetUp() override
  {
    PaneCommandFixture::SetUp();
    // The copies are taken before the first change below; taken later, they would carry this
    // fixture's values over into the next test.
    savedSettings = MarkersUiSettings();
    savedNames = g_defaultMarkerNames;
    savedHooks = DocumentTransportHooks();
    savedZeroCrossing = g_waveDocumentOptions.snapToZeroCrossing;
    // With snapping off, range markers land on the exact frames the tests ask for. The last test
    // turns it on again for itself.
    g_waveDocumentOptions.snapToZeroCrossing = false;
    s_active = document.get();
    previousQuery = SetActiveAudioObjectQuery([]() { return s_active; });
    SetActiveView(view.get());
    DocumentTransportHooks().isPlaying = [](TAudioObject const* d) { return d == s_playing; };
    DocumentTransportHooks().playbackPosition = []() { return s_playing ? s_playbackPosition : frame_t(-1); };
    // Each name carries its type's number, so an expected text also tells which type was looked
    // up: EMarkerLoopStart is 6 and gives "Default 6".
    for (int type = 0; type < EMarkerTypeCount; ++type)
      g_defaultMarkerNames[type] = QStringLiteral("Default %1").arg(type);
  }
  void TearDown() override
  {
    // The dialog goes first, while the document, view and hooks it works with are still in place,
    // and before the settings are put back, so nothing it stored remains. If it has already
    // deleted itself, the pointer is null and the delete does nothing.
    delete dialog.data();
    s_playing = nullptr;
    DocumentTransportHooks() = savedHooks;
    SetActiveView(nullptr);
    SetActiveAudioObjectQuery(previousQuery);
    s_active = nullptr;
    MarkersUiSettings() = savedSettings;
    g_defaultMarkerNames = savedNames;
    g_waveDocumentOptions.snapToZeroCrossing = savedZeroCrossing;
    // Last, in the reverse order of SetUp, because the view and the document used above belong to
    // the base fixture.
    PaneCommandFixture::TearDown();
  }
  TMarkerCreationDialog* Open()
  {
    // The cast gives null for a missing dialog as well as for one of another class, so
    // ASSERT_TRUE(Open()) covers both.
    dialog = qobject_cast<TMarkerCreationDialog*>(ShowMarkerCreationDialog(view.get()));
    return dialog;
  }
  // Finds the entry by its type code and not by its place in the list, so the tests don't depend
  // on the order of the entries. A type the box lacks gives -1 and fails here; the assertion
  // leaves only this helper, not the calling test.
  void ChooseType(int type)
  {
    QComboBox* const box = dialog->m_markerType;
    int const entry = box->findData(type);
    ASSERT_GE(entry, 0) << type;
    box->setCurrentIndex(entry);
  }
  // The mask holds just the bit of the given type, so a marker of another type on the same frame
  // doesn't count as found.
  TMarker const* MarkerAt(frame_t position, int type) const
  {
    return document->GetWaveMarkers().FindAt(position, MarkerTypeBit(type));
  }

  TMarkersUiSettings savedSettings;
  QMap<int, QString> savedNames;
  TDocumentTransportHooks savedHooks;
  bool savedZeroCrossing = false;
  TActiveAudioObjectQuery previousQuery = nullptr;
  // Becomes null by itself when Qt deletes the dialog, which lets the closing test ask whether it
  // is gone.
  QPointer<TMarkerCreationDialog> dialog;
};
} // namespace

TEST_F(MarkerCreationDialogTest, AutoNamingFillsTheTypesDefaultNameOnlyWhenOn)
{
  // Written before Open, because the dialog takes its first type and the state of its boxes from
  // the stored settings.
  MarkersUiSettings().autoMarkerName = false;
  MarkersUiSettings().lastMarkerType = EMarkerRegionStart;
  ASSERT_TRUE(Open());
  EXPECT_EQ(dialog->objectName(), "MarkerCreationDialog");
  EXPECT_EQ(dialog->windowTitle(), "Create Marker");
  EXPECT_EQ(dialog->GetSelectedType(), EMarkerRegionStart);
  EXPECT_EQ(dialog->m_name->text(), QString());
  // With auto-naming off, a typed name has to survive a change of type.
  dialog->m_name->setText("typed");
  ChooseType(EMarkerLoopStart);
  EXPECT_EQ(dialog->m_name->text(), "typed");
  // On: at once and at every choice of type.
  QTest::mouseClick(dialog->m_autoNaming, Qt::LeftButton);
  EXPECT_TRUE(dialog->m_autoNaming->isChecked());
  // Switching auto-naming on replaces the typed text without waiting for the next choice of type.
  EXPECT_EQ(dialog->m_name->text(), "Default 6");
  ChooseType(EMarkerCdTrackIndex);
  EXPECT_EQ(dialog->m_name->text(), "Default 5");
  // A type outside the settings' table opens on Generic.
  dialog->close();
  // Set only after the close: closing stores the type then chosen and would overwrite the 99.
  MarkersUiSettings().lastMarkerType = 99;
  ASSERT_TRUE(Open());
  EXPECT_EQ(dialog->GetSelectedType(), EMarkerGeneric);
  // The close before stored the checked box, so the new dialog starts with auto-naming on and has
  // Generic's name, "Default 0", filled in from the start.
  EXPECT_TRUE(dialog->m_autoNaming->isChecked());
  EXPECT_EQ(dialog->m_name->text(), "Default 0");
}

TEST_F(MarkerCreationDialogTest, CreatingOneEndOfARangeSelectsTheOtherWhenToggling)
{
  MarkersUiSettings().toggleStartEnd = true;
  ASSERT_TRUE(Open());
  // Region goes both ways between its ends. Error and Correction only go back from the end to the
  // start, so creating a start leaves the type as it is. Generic has no other end and stays.
  struct
  {
    int created;
    int selectedAfter;
  } const cases[] = {
      {EMarkerRegionStart, EMarkerRegionEnd},
      {EMarkerRegionEnd, EMarkerRegionStart},
      {EMarkerErrorStart, EMarkerErrorStart},
      {EMarkerErrorEnd, EMarkerErrorStart},
      {EMarkerCorrectionStart, EMarkerCorrectionStart},
      {EMarkerCorrectionEnd, EMarkerCorrectionStart},
      {EMarkerLoopStart, EMarkerLoopEnd},
      {EMarkerGeneric, EMarkerGeneric},
  };
  // Every case gets a frame of its own, 50 apart from 50 to 400, since a conflicting marker on the
  // same frame would be refused and the type would then not toggle. Frame 900 further down is free
  // for the same reason.
  frame_t position = 50;
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.created);
    // With nothing playing, the dialog creates its marker at the document's cursor, so the cursor
    // has to move before each click.
    document->SetCursorPosition(3, position, false, false, false);
    ChooseType(c.created);
    QTest::mouseClick(dialog->m_create, Qt::LeftButton);
    EXPECT_TRUE(MarkerAt(position, c.created));
    EXPECT_EQ(dialog->GetSelectedType(), c.selectedAfter);
    // Creating alone doesn't close the dialog, which is why one dialog serves the whole table.
    EXPECT_TRUE(dialog->isVisible());
    position += 50;
  }
  // Off: the type stays.
  dialog->m_toggleStartEnd->setChecked(false);
  ChooseType(EMarkerRegionStart);
  document->SetCursorPosition(3, 900, false, false, false);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_TRUE(MarkerAt(900, EMarkerRegionStart));
  EXPECT_EQ(dialog->GetSelectedType(), EMarkerRegionStart);
}

TEST_F(MarkerCreationDialogTest, OpenedWhilePlayingTheFirstMarkerGoesWherePlaybackWas)
{
  document->SetCursorPosition(3, 100, false, false, false);
  // Playback has to be set up before Open, because the dialog asks for the position as it opens.
  s_playing = document.get();
  s_playbackPosition = 640;
  ASSERT_TRUE(Open());
  // From here the hook answers -1, so a marker at 640 can only come from the position kept at
  // opening.
  s_playing = nullptr; // playback ended meanwhile
  ChooseType(EMarkerGeneric);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_TRUE(MarkerAt(640, EMarkerGeneric));
  // The kept position is used up by the first marker; the second goes to the cursor at 100.
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_TRUE(MarkerAt(100, EMarkerGeneric));
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), 2);
}

TEST_F(MarkerCreationDialogTest, TheCreateCommandWhileShownCreatesAtOnceWithTheDialogsChoices)
{
  ASSERT_TRUE(Open());
  ChooseType(EMarkerLoopStart);
  // Typed after the type is chosen, because with auto-naming on a later choice of type would
  // replace the name.
  dialog->m_name->setText("Chorus");
  document->SetCursorPosition(3, 300, false, false, false);
  ASSERT_TRUE(registry.ExecuteAction("ActInsertGenericMarkerEx"));
  TMarker const* const made = MarkerAt(300, EMarkerLoopStart);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetName(), "Chorus");
  // One dialog per view.
  EXPECT_EQ(view->findChildren<TMarkerCreationDialog*>().size(), 1);
  // Hidden, the command shows it again and creates nothing.
  dialog->hide();
  ASSERT_TRUE(registry.ExecuteAction("ActInsertGenericMarkerEx"));
  EXPECT_TRUE(dialog->isVisible());
  // Still the one marker made by the first command.
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), 1);
}

TEST_F(MarkerCreationDialogTest, AMarkerWhereAConflictingOneSitsIsRefused)
{
  ASSERT_TRUE(Open());
  document->SetCursorPosition(3, 400, false, false, false);
  ChooseType(EMarkerRegionStart);
  // Toggling is off for the first marker so that Region Start stays chosen for the second attempt.
  dialog->m_toggleStartEnd->setChecked(false);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  ASSERT_EQ(document->GetWaveMarkers().GetCount(), 1);
  // Kept to show that a refused marker leaves no undo step behind, not just no marker.
  int const steps = document->GetUndoList().GetCount();
  // The same type again, and its partner: nothing, and the type stays chosen.
  dialog->m_toggleStartEnd->setChecked(true);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  // Toggling is on again by now, so an unchanged type shows that the switch to the other end
  // depends on a marker having been made.
  EXPECT_EQ(dialog->GetSelectedType(), EMarkerRegionStart);
  ChooseType(EMarkerRegionEnd);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), 1);
  EXPECT_EQ(document->GetUndoList().GetCount(), steps);
  // A CD Track Index on a CD Track Start: nothing; a Generic marker is made.
  document->SetCursorPosition(3, 700, false, false, false);
  ChooseType(EMarkerCdTrackStart);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  // The counts below are relative to this one, which includes the Region Start at 400.
  int const withTrack = document->GetWaveMarkers().GetCount();
  ChooseType(EMarkerCdTrackIndex);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), withTrack);
  ChooseType(EMarkerGeneric);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  // Sharing a frame is not refused as such: the Generic marker is accepted on the frame that
  // already holds the CD Track Start.
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), withTrack + 1);
  EXPECT_TRUE(MarkerAt(700, EMarkerGeneric));
}

TEST_F(MarkerCreationDialogTest, ClosingStoresTheChoicesAndCreateAndCloseCreatesFirst)
{
  // Both settings start as the opposite of what the test picks in the dialog, so the values read
  // after closing must have been stored by it.
  MarkersUiSettings().autoMarkerName = false;
  MarkersUiSettings().toggleStartEnd = true;
  ASSERT_TRUE(Open());
  dialog->m_autoNaming->setChecked(true);
  dialog->m_toggleStartEnd->setChecked(false);
  ChooseType(EMarkerExclusionStart);
  document->SetCursorPosition(3, 250, false, false, false);
  QTest::mouseClick(dialog->pushButton, Qt::LeftButton);
  EXPECT_TRUE(MarkerAt(250, EMarkerExclusionStart));
  // Closing may only hide the dialog at first, its deletion being left to the event loop, so
  // either state is right at this point.
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  // No event loop runs here to carry out a deferred deletion, so the test delivers those events
  // itself.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(MarkersUiSettings().autoMarkerName);
  EXPECT_FALSE(MarkersUiSettings().toggleStartEnd);
  EXPECT_EQ(MarkersUiSettings().lastMarkerType, EMarkerExclusionStart);

  // Closed by its title bar: stored, nothing made.
  ASSERT_TRUE(Open());
  ChooseType(EMarkerCorrectionEnd);
  dialog->m_autoNaming->setChecked(false);
  // Counted just before closing, as the document still holds the marker from the first half of the
  // test.
  int const count = document->GetWaveMarkers().GetCount();
  dialog->close();
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), count);
  EXPECT_FALSE(MarkersUiSettings().autoMarkerName);
  EXPECT_EQ(MarkersUiSettings().lastMarkerType, EMarkerCorrectionEnd);
}

TEST_F(MarkerCreationDialogTest, WithoutAnActiveDocumentNothingIsMadeAndTheDialogStays)
{
  ASSERT_TRUE(Open());
  // Cleared after opening, so the click has to look up the active document afresh and finds none.
  s_active = nullptr;
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), 0);
}

TEST_F(MarkerCreationDialogTest, TheNamingDialogEditsACopyTakenOnlyWhenAccepted)
{
  g_defaultMarkerNames[EMarkerRegionEnd] = "Verse end";
  // The naming dialog is modal and its function returns only once it is closed. The answer is
  // therefore queued first, with a zero timer that fires inside the dialog's own event loop.
  auto const answer = [](bool accept)
  {
    QTimer::singleShot(
        0,
        [accept]
        {
          auto* const naming = qobject_cast<TMarkerNamingDialog*>(QApplication::activeModalWidget());
          ASSERT_TRUE(naming);
          EXPECT_EQ(naming->objectName(), "MarkerNaming");
          EXPECT_EQ(naming->windowTitle(), "Default Marker Names");
          naming->m_markerType->setCurrentIndex(naming->m_markerType->findData(int(EMarkerRegionEnd)));
          // The second run finds "Verse end" here again, because the rejected first run left the
          // global table as it was.
          EXPECT_EQ(naming->m_name->text(), "Verse end");
          naming->m_name->selectAll();
          QTest::keyClicks(naming->m_name, "Outro");
          // Moving on to another type shows that the typed name is kept in the dialog's copy and
          // that the name field follows the type.
          naming->m_markerType->setCurrentIndex(naming->m_markerType->findData(int(EMarkerGeneric)));
          EXPECT_EQ(naming->m_name->text(), "Default 0");
          EXPECT_EQ(naming->GetNames().value(EMarkerRegionEnd), "Outro");
          // The two runs differ only here: both have "Outro" in the copy, and just the accepted
          // one passes it on to g_defaultMarkerNames.
          accept ? naming->accept() : naming->reject();
        });
  };
  answer(false);
  ShowMarkerNamingDialog(view.get(), document.get());
  EXPECT_EQ(g_defaultMarkerNames.value(EMarkerRegionEnd), "Verse end");
  answer(true);
  ShowMarkerNamingDialog(view.get(), document.get());
  EXPECT_EQ(g_defaultMarkerNames.value(EMarkerRegionEnd), "Outro");
  EXPECT_EQ(g_defaultMarkerNames.value(EMarkerGeneric), "Default 0");
}

TEST_F(MarkerCreationDialogTest, ARegionFromTheSelectionTakesTheDefaultNames)
{
  // Region Start is type 11 and Region End type 12, so the pair holds the default names of both
  // ends.
  EXPECT_EQ(GetNewRegionMarkerNames(document.get(), EMarkerRegionStart),
            qMakePair(QString("Default 11"), QString("Default 12")));
  // The range includes its last frame. The end marker goes one frame past it, so selecting 100 to
  // 199 gives markers at 100 and 200.
  document->SelectRange(100, 199, 3, false, false);
  ASSERT_TRUE(registry.ExecuteAction("ActCreateGenericRegionFromSelection"));
  ASSERT_TRUE(MarkerAt(100, EMarkerRegionStart));
  EXPECT_EQ(MarkerAt(100, EMarkerRegionStart)->GetName(), "Default 11");
  EXPECT_EQ(MarkerAt(200, EMarkerRegionEnd)->GetName(), "Default 12");
  EXPECT_FALSE(CreateRegionFromSelection(nullptr, EMarkerRegionStart));
  // A type that opens no range makes no pair.
  int const count = document->GetWaveMarkers().GetCount();
  EXPECT_FALSE(CreateRegionFromSelection(document.get(), EMarkerGeneric));
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), count);
}

TEST_F(MarkerCreationDialogTest, ARangeEdgeGoesWhereThePaneSnapsIt)
{
  g_waveDocumentOptions.snapToZeroCrossing = true;
  frame_t const asked = 57;
  // The expected frame is asked from the pane itself, so the test demands that dialog and pane
  // agree and fixes no frame number of its own.
  frame_t const snapped = Main()->SnapMarkerPosition(EMarkerRegionStart, asked);
  // If 57 already lay on a zero crossing, the test would pass without any snapping, so this
  // premise is checked first.
  ASSERT_NE(snapped, asked) << "the fixture's sines cross zero elsewhere";
  ASSERT_TRUE(Open());
  ChooseType(EMarkerRegionStart);
  document->SetCursorPosition(3, asked, false, false, false);
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_TRUE(MarkerAt(snapped, EMarkerRegionStart));
  // A generic marker stays where asked.
  ChooseType(EMarkerGeneric);
  // Zero-crossing snapping is still on and the cursor still at 57; only the type differs, and
  // Generic is not moved.
  QTest::mouseClick(dialog->m_create, Qt::LeftButton);
  EXPECT_TRUE(MarkerAt(asked, EMarkerGeneric));
}
