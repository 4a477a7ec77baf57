// The sample-rate dialog: its form, the rate the user picks, the rates AskSampleRate accepts, and the
// Resample command offering the document's own rate first and the last accepted one afterwards.
#include "source/waveeditor/ui/TSampleRateDialog.h"

#include "source/audiofile/SampleRateMenu.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace
{
class SampleRateDialogTest : public ToolDialogFixture
{
protected:
  void SetUp() override { m_menu = GetSampleRateMenuRates(); }
  // The sample-rate menu and the offered rate are the program's: both as they were.
  void TearDown() override
  {
    SetSampleRateMenuRates(m_menu);
    g_lastResampleRate = 0;
    ToolDialogFixture::TearDown();
  }
  // Once the dialog runs: pick the rate's entry (or a custom one through the combo's data) and
  // accept or cancel; the offered rate and the label text are recorded.
  void AnswerNextDialog(int rate, bool accept)
  {
    QTimer::singleShot(0,
                       [this, rate, accept]
                       {
                         auto* dialog = qobject_cast<TSampleRateDialog*>(QApplication::activeModalWidget());
                         ASSERT_NE(dialog, nullptr);
                         m_offered = dialog->GetRate();
                         m_label = dialog->m_label->text();
                         int index = dialog->m_sampleRate->findData(rate);
                         if (index < 0)
                         {
                           dialog->m_sampleRate->addItem(QString::number(rate), rate);
                           index = dialog->m_sampleRate->count() - 1;
                         }
                         dialog->m_sampleRate->setCurrentIndex(index);
                         if (accept)
                           dialog->accept();
                         else
                           dialog->reject();
                       });
  }
  decltype(GetSampleRateMenuRates()) m_menu;
  int m_offered = 0;
  QString m_label;
};
} // namespace

TEST_F(SampleRateDialogTest, AcceptedRatesAndForm)
{
  TSampleRateDialog dialog(nullptr, 44100, "Pick");
  EXPECT_EQ(dialog.objectName(), "SampleRate");
  EXPECT_EQ(dialog.windowTitle(), "Sample Rate");
  EXPECT_EQ(dialog.m_label->text(), "Pick");
  EXPECT_EQ(dialog.GetRate(), 44100);

  struct TCase
  {
    int picked;
    bool accept;
    bool answer;
    int result;
  } const cases[] = {
      {48000, true, true, 48000}, {96000, true, true, 96000},  {48000, false, false, 22050},
      {999, true, false, 22050},  {96001, true, false, 22050}, {1000, true, true, 1000},
  };
  for (TCase const& test : cases)
  {
    int32_t rate = 22050;
    AnswerNextDialog(test.picked, test.accept);
    EXPECT_EQ(AskSampleRate(nullptr, rate, "Rate"), test.answer) << test.picked;
    EXPECT_EQ(rate, test.result) << test.picked;
  }
}

TEST_F(SampleRateDialogTest, ResampleOffersTheOwnRateFirstThenTheLastAccepted)
{
  TWave& document = Open(StereoSource(4410));
  // The own rate: remembered, nothing changes.
  AnswerNextDialog(44100, true);
  ResampleAudioFile(nullptr, &document);
  EXPECT_EQ(m_offered, 44100);
  EXPECT_EQ(m_label, "Audio File Sample Rate");
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
  AnswerNextDialog(48000, true);
  ResampleAudioFile(nullptr, &document);
  EXPECT_EQ(document.m_sampleRate, 48000);
  EXPECT_EQ(document.GetLength(), 4800);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Resample");
  // Another document is offered the last accepted rate; a refused one keeps it.
  TWave& other = Open(StereoSource(4410, "other.wav"));
  AnswerNextDialog(192000, true);
  ResampleAudioFile(nullptr, &other);
  EXPECT_EQ(m_offered, 48000);
  EXPECT_EQ(g_lastResampleRate, 48000);
  EXPECT_EQ(other.GetUndoList().GetCount(), 0);
}
