// The zoom factor dialog: its form, the fields of each mode, the factor each mode gives, an unchanged
// value refused, the time field opened while zoomed in, the remembered mode, and RunZoomDialog
// answered through the modal widget.
#include "source/waveeditor/ui/TZoomDialog.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Leaves the remembered mode at 0, as the program starts: OK remembers the mode even when nothing
// changes.
void ForgetMode()
{
  TZoomDialog dialog(nullptr, 100, 44100, 10, 1000);
  dialog.m_zoomTimeRange->setChecked(true);
  dialog.accept();
}

struct Row
{
  char const* name;
  double current;
  int mode;
  double number; // modes 1 and 2
  double frames; // mode 0: the span set in the time field, -1 leaves it
  bool accepted;
  double factor;
};
} // namespace

TEST(ZoomDialog, FormAndFieldsOfEachMode)
{
  ForgetMode();
  TZoomDialog dialog(nullptr, 441, 44100, 100, 5000);
  EXPECT_EQ(dialog.objectName(), "Zoom");
  EXPECT_EQ(dialog.size(), QSize(310, 190));
  EXPECT_EQ(dialog.windowTitle(), "Zoom Factor");
  EXPECT_EQ(dialog.property("WhatsThisButton").toString(), "topRight");
  EXPECT_EQ(dialog.GetMode(), 0);
  EXPECT_FALSE(dialog.m_time->isHidden());
  EXPECT_TRUE(dialog.m_zoomFactor->isHidden());
  // 100 frames per pixel over 441 pixels: one second, up to 50 seconds.
  EXPECT_EQ(dialog.m_time->GetSafeValue(), 44100);
  EXPECT_EQ(dialog.m_time->GetMax(), 5000 * 441);
  dialog.m_zoomPixelsPerSample->click();
  EXPECT_TRUE(dialog.m_time->isHidden());
  EXPECT_FALSE(dialog.m_zoomFactor->isHidden());
  EXPECT_EQ(dialog.m_zoomFactor->GetMax(), 32);
  EXPECT_EQ(dialog.m_zoomFactor->GetSafeValue(), 1);
  dialog.m_zoomSamplesPerPixel->click();
  EXPECT_EQ(dialog.m_zoomFactor->GetMax(), 5000);
  EXPECT_EQ(dialog.m_zoomFactor->GetSafeValue(), 100);

  // Zoomed in, the time field shows the span of the largest factor.
  TZoomDialog zoomedIn(nullptr, 100, 44100, 0.25, 1000);
  EXPECT_EQ(zoomedIn.m_time->GetSafeValue(), 100000);
}

TEST(ZoomDialog, FactorsOfEachMode)
{
  Row const rows[] = {
      {"points per sample 4", 100, 2, 4, -1, true, 0.25},
      {"samples per point 50", 100, 1, 50, -1, true, 50},
      {"samples per point unchanged", 100, 1, 100, -1, false, 0},
      {"points per sample as it is", 0.5, 2, 2, -1, false, 0},
      {"two seconds over 441 pixels", 100, 0, -1, 88200, true, 200},
      {"time unchanged", 100, 0, -1, -1, false, 0},
  };
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.name);
    TZoomDialog dialog(nullptr, 441, 44100, row.current, 5000);
    QAbstractButton* const buttons[] = {dialog.m_zoomTimeRange, dialog.m_zoomSamplesPerPixel,
                                        dialog.m_zoomPixelsPerSample};
    buttons[row.mode]->click();
    if (row.number >= 0)
      dialog.m_zoomFactor->SetInitValue(row.number);
    if (row.frames >= 0)
      dialog.m_time->SetInitValue(row.frames);
    dialog.accept();
    EXPECT_EQ(dialog.result(), row.accepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(dialog.GetChosenFactor(), row.factor);
    // The next dialog opens in the mode just used.
    EXPECT_EQ(TZoomDialog(nullptr, 441, 44100, 10, 5000).GetMode(), row.mode);
  }
  ForgetMode();
}

TEST(ZoomDialog, RunZoomDialogStoresOnlyAnAcceptedFactor)
{
  for (bool ok : {true, false})
  {
    double factor = 100;
    QTimer::singleShot(0,
                       [ok]
                       {
                         auto* dialog = qobject_cast<TZoomDialog*>(QApplication::activeModalWidget());
                         ASSERT_TRUE(dialog);
                         dialog->m_zoomSamplesPerPixel->click();
                         dialog->m_zoomFactor->SetInitValue(20);
                         if (ok)
                           dialog->accept();
                         else
                           dialog->reject();
                       });
    EXPECT_EQ(RunZoomDialog(nullptr, &factor, 441, 44100, 5000), ok);
    EXPECT_EQ(factor, ok ? 20 : 100);
  }
  ForgetMode();
}
