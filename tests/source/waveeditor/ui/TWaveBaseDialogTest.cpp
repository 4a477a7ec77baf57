// The tool dialogs made modal and modeless: a modeless one is a tool window without Close that follows
// the active file (Apply off with none); a modal one is a plain dialog that keeps Close, follows
// nothing and may always apply; pressing Apply with no file processes nothing.
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/waveeditor/ui/TNormalizerDialog.h"
#include "source/waveeditor/ui/TSilenceDialog.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"

#include <functional>
#include <memory>

namespace
{
class TWaveBaseDialogTest : public ToolDialogFixture
{
};

struct TKind
{
  char const* name;
  std::function<TWaveBaseDialog*(QWidget*, BModal)> make;
};

TKind const kKinds[] = {
    {"Gain", [](QWidget* parent, BModal modal) { return new TGainDialog(parent, modal); }},
    {"Normalizer", [](QWidget* parent, BModal modal) { return new TNormalizerDialog(parent, modal); }},
    {"Silence", [](QWidget* parent, BModal modal) { return new TSilenceDialog(parent, modal); }},
};
} // namespace

TEST_F(TWaveBaseDialogTest, ModalAndModelessVariants)
{
  TWave& document = Open(StereoSource(5000));
  document.SelectRange(0, 999, 3, false, true);
  for (TKind const& kind : kKinds)
    for (BModal const modal : {EModeless, EModal})
    {
      SCOPED_TRACE(std::string(kind.name) + (modal ? " modal" : " modeless"));
      g_waveSignaler.ActivateView(nullptr);
      std::unique_ptr<TWaveBaseDialog> dialog(kind.make(m_workspace.get(), modal));
      if (auto* gain = qobject_cast<TGainDialog*>(dialog.get()))
        gain->m_gain->SetGain(2.0, -1);
      dialog->_CheckCanApply();
      EXPECT_EQ(dialog->windowType() == Qt::Tool, !modal);
      auto* box = dialog->findChild<QDialogButtonBox*>("m_buttonBox");
      ASSERT_NE(box, nullptr);
      QAbstractButton* const close = box->button(QDialogButtonBox::Close);
      ASSERT_NE(close, nullptr);
      EXPECT_EQ(close->isHidden(), !modal);
      EXPECT_EQ(close->icon().isNull(), !modal);
      EXPECT_EQ(ApplyEnabled(dialog.get()), bool(modal)) << "no audio file open";
      PressApply(dialog.get());
      EXPECT_EQ(document.GetUndoList().GetCount(), 0);

      // The active file comes and goes: only the modeless dialog follows.
      Activate(document);
      emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
      EXPECT_TRUE(ApplyEnabled(dialog.get()));
      g_waveSignaler.ActivateView(nullptr);
      emit g_waveSignaler.SignalUpdatedWave();
      EXPECT_EQ(ApplyEnabled(dialog.get()), bool(modal));
    }
}
