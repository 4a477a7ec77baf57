// The level envelope dialog: Apply follows the active file's process range, an edit in the editor marks
// the preset changed, Apply writes the drawn curve as one undo step of the file active at the press,
// and a preset saved in the dialog runs again on another file as its command.
#include "source/markers/ui/TLevelEnvelopeDialog.h"

#include "platform/ambrel/TPresetBox.h"
#include "source/markers/ui/TWaveEnvelopeControl.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"
#include "support/TScopedConfigHome.h"

#include <QToolButton>

namespace
{
class LevelEnvelopeDialogTest : public ToolDialogFixture
{
};
} // namespace

TEST_F(LevelEnvelopeDialogTest, AppliesTheDrawnCurveAndRunsItsPresetOnAnotherFile)
{
  TScopedConfigHome const home;
  TLevelEnvelopeDialog* dialog = TLevelEnvelopeDialog::Open(m_workspace.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), "LevelEnvelope");
  EXPECT_EQ(TLevelEnvelopeDialog::Open(m_workspace.get()), dialog);
  EXPECT_FALSE(ApplyEnabled(dialog));

  TWave& first = Open(StereoSource(2001));
  TPlanar const original = DocumentSamples(first);
  Activate(first);
  first.SelectRange(0, 2000, 3, false, true);
  EXPECT_TRUE(ApplyEnabled(dialog));

  // A point at 0 in the middle; a command of the editor marks the preset changed.
  TClipEnvelope& envelope = dialog->GetConfig().m_envelopes[0];
  ASSERT_TRUE(envelope.InsertPoint(500, 0.0f));
  envelope.MutablePoint(1).flags |= EnvPointSelected;
  dialog->m_envelopeControl->Refresh();
  dialog->GetConfig().SetChanged(false);
  dialog->m_envelopeControl->m_deselectPoints->click();
  EXPECT_TRUE(dialog->GetConfig().IsChanged());

  PressApply(dialog);
  ASSERT_EQ(first.GetUndoList().GetCount(), 1);
  EXPECT_EQ(first.GetUndoList()[0]->GetName(), "Level envelope");
  TPlanar const changed = DocumentSamples(first);
  for (size_t c = 0; c < 2; ++c)
  {
    EXPECT_EQ(changed[c][1000], 0.0f);
    EXPECT_NEAR(changed[c][500], original[c][500] * 0.5f, 1e-6);
    EXPECT_EQ(changed[c][0], original[c][0]);
  }

  // Saved as a preset, it runs on another file over that file's selection.
  ASSERT_TRUE(dialog->m_presetBox->SavePresetAs("Dip"));
  TWave& second = Open(StereoSource(4001, "second.wav"));
  TPlanar const secondOriginal = DocumentSamples(second);
  second.SelectRange(0, 4000, 1, false, false);
  TLevelEnvelopeDialog::ApplyPresetFile(nullptr, &second, "Dip.dat", 0);
  ASSERT_EQ(second.GetUndoList().GetCount(), 1);
  TPlanar const secondChanged = DocumentSamples(second);
  EXPECT_EQ(secondChanged[0][2000], 0.0f);
  EXPECT_NEAR(secondChanged[0][1000], secondOriginal[0][1000] * 0.5f, 1e-6);
  EXPECT_TRUE(SameSamples({secondChanged[1]}, {secondOriginal[1]}));
  delete dialog;
}
