// The paste mix dialog (its form, the stored gains shown in dB and stored back) and the cursor position
// dialog (its form, the main ruler's format taken from the parent's supplier, RunCursorPositionDialog
// answered through the modal widget).
#include "source/waveeditor/SampleOperations.h"
#include "source/waveeditor/ui/TCursorPositionDialog.h"
#include "source/waveeditor/ui/TPasteMixDialog.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A parent window that answers the time format of the main ruler.
class TSupplyingParent : public QWidget, public TTimeFormatSupplier
{
public:
  // The QObject argument is ignored, so whoever asks gets the same answer: samples at 48000 Hz,
  // the metrics the cursor dialog's position field is compared with below.
  bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject*) override
  {
    format = ETimeSamples;
    metrics = TTimeMetrics(48000);
    return true;
  }
  QString LengthToString(frame_t) override { return QString(); }
  QString PositionToString(frame_t, bool) override { return QString(); }
};
} // namespace

TEST(PasteMixDialog, ShowsTheStoredGainsInDecibelsAndStoresThemBack)
{
  // A copy of the whole settings object, because AudioProcessMisc() hands out the shared one and
  // each row writes into it; the last line of the test puts the copy back.
  TAudioProcessMisc const kept = AudioProcessMisc();
  // The decibel columns are 20 * log10(gain): 0.5 gives -6.0206, 2.0 gives 6.0206, 0.1 gives -20
  // and 1.0 gives 0.
  struct Row
  {
    float destination, clipboard;
    double destinationDb, clipboardDb;
  } const rows[] = {{0.5f, 2.0f, -6.0206, 6.0206}, {1.0f, 0.1f, 0, -20}, {1.0f, 1.0f, 0, 0}};
  for (Row const& row : rows)
  {
    AudioProcessMisc().mixDestGain = row.destination;
    AudioProcessMisc().mixClipboardGain = row.clipboard;
    // Built only after the row's gains are stored, since the fields are expected to show them
    // straight after construction.
    TPasteMixDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "PasteMix");
    EXPECT_EQ(dialog.windowTitle(), "Mix");
    EXPECT_EQ(dialog.width(), 343);
    EXPECT_NEAR(dialog.m_mixDest->GetSafeValue(), row.destinationDb, 1e-3);
    EXPECT_NEAR(dialog.m_mixClipboard->GetSafeValue(), row.clipboardDb, 1e-3);
    EXPECT_EQ(dialog.m_mixDest->GetMin(), -60);
    EXPECT_EQ(dialog.m_mixClipboard->GetMax(), 48);
    // Changed in the dialog, stored as linear gains.
    dialog.m_mixDest->SetInitValue(-12);
    // Overwrites the stored gain behind the open dialog, so the check below passes only if
    // AcceptValues really writes: -12 dB comes back as about 0.2512, not 7.
    AudioProcessMisc().mixDestGain = 7;
    dialog.AcceptValues();
    EXPECT_NEAR(AudioProcessMisc().mixDestGain, std::pow(10.0, -12 / 20.0), 1e-5);
    // This field was not touched, so its gain has gone from linear to decibels and back. The
    // tolerance scales with the gain: 0.0002 for 2.0, 0.00001 for 0.1.
    EXPECT_NEAR(AudioProcessMisc().mixClipboardGain, row.clipboard, 1e-4 * row.clipboard);
  }
  AudioProcessMisc() = kept;
}

TEST(CursorPositionDialog, TakesTheRulersFormatAndAnswersAFrame)
{
  TSupplyingParent parent;
  {
    TCursorPositionDialog dialog(&parent, 12345);
    EXPECT_EQ(dialog.objectName(), "CursorPosition");
    EXPECT_EQ(dialog.windowTitle(), "Cursor Position");
    EXPECT_EQ(dialog.width(), 255);
    EXPECT_EQ(dialog.m_position->GetTimeMetrics(), TTimeMetrics(48000));
    EXPECT_EQ(dialog.GetPosition(), 12345);
  }
  for (bool ok : {true, false})
  {
    frame_t position = 100;
    // Queued before the call below because RunCursorPositionDialog does not return until the
    // dialog is answered; the timer fires inside the modal event loop.
    QTimer::singleShot(0,
                       [ok]
                       {
                         auto* dialog =
                             qobject_cast<TCursorPositionDialog*>(QApplication::activeModalWidget());
                         ASSERT_TRUE(dialog);
                         dialog->m_position->SetInitValueInt64(4800000);
                         if (ok)
                           dialog->accept();
                         else
                           dialog->reject();
                       });
    EXPECT_EQ(RunCursorPositionDialog(&parent, &position), ok);
    // The new frame, 100 seconds at 48000 Hz, arrives only on accept; a rejected dialog must leave
    // the caller's 100 as it was.
    EXPECT_EQ(position, ok ? 4800000 : 100);
  }
}
