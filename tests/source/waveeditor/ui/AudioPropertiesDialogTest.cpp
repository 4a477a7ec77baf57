// The audio properties dialog and the new audio files: a resolution without an item kept when only
// the rate changes, rates clamped, a file's channels fixed, a new file starting from the last accepted
// properties, and presets whose properties break the rules creating nothing.
#include "source/waveeditor/ui/TAudioPropertiesDialog.h"

#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/documents/NewAudioFiles.h"
#include "source/documents/WaveFactories.h"
#include "source/waveeditor/ui/AudioPropertyCombos.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"
#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

namespace
{
// Drives the modal dialog without a user. A test queues its answer with AnswerNextDialog, then
// calls the code that opens the dialog, and afterwards reads the m_shown fields to see what the
// dialog held before the answer changed it.
class AudioPropertiesDialogTest : public ToolDialogFixture
{
protected:
  void SetUp() override
  {
    // The project is reached through a global accessor, so the factory registered here has to be
    // taken out again in TearDown or it would outlast the test.
    GetProject().RegisterViewFactory("Wave", TWave::staticMetaObject,
                                     [](TDocument& document, QWidget* parent)
                                     { return new TView(&document, parent); });
  }
  void TearDown() override
  {
    // The created documents go first, while their view factory is still registered and before the
    // base fixture tears down.
    for (TWave* document : m_created)
      delete document;
    GetProject().UnregisterViewFactory("Wave");
    ToolDialogFixture::TearDown();
  }
  // Once the dialog runs: the rate (added when the combo lacks it) and the bits (0: untouched), then OK
  // or Cancel; what the dialog showed is recorded.
  void AnswerNextDialog(int rate, int bits, bool accept)
  {
    // The call that opens the dialog blocks until it closes, so the answer must be queued before
    // that call. The zero timer fires once the dialog's own event loop runs.
    QTimer::singleShot(0,
                       [this, rate, bits, accept]
                       {
                         auto* dialog =
                             qobject_cast<TAudioPropertiesDialog*>(QApplication::activeModalWidget());
                         ASSERT_NE(dialog, nullptr);
                         // Read before anything is set, so these are the dialog's starting values.
                         // A 0 means that the combo has no current item, as for a 32-bit integer
                         // resolution.
                         m_shownBits = GetComboValue(dialog->m_bits, 0);
                         m_shownChannels = GetComboValue(dialog->m_channels, 0);
                         m_channelsEnabled = dialog->m_channels->isEnabled();
                         m_shownRate = dialog->m_sampleRate->currentData().toInt();
                         int index = dialog->m_sampleRate->findData(rate);
                         if (index < 0)
                         {
                           // Adding the missing rate lets a test pass a value such as 500 through
                           // the dialog and see it clamped.
                           dialog->m_sampleRate->addItem(QString::number(rate), rate);
                           index = dialog->m_sampleRate->count() - 1;
                         }
                         dialog->m_sampleRate->setCurrentIndex(index);
                         // Leaving the combo alone is what lets a test check that a resolution
                         // without an item survives.
                         if (bits != 0)
                           dialog->m_bits->setCurrentIndex(FindComboValue(dialog->m_bits, bits));
                         if (accept)
                           dialog->accept();
                         else
                           dialog->reject();
                       });
  }
  // Hands the document to the fixture for deletion and returns it. Null passes through unrecorded,
  // so a refused creation can be compared directly.
  TWave* Made(TWave* document)
  {
    if (document)
      m_created.push_back(document);
    return document;
  }

  std::vector<TWave*> m_created;
  int m_shownBits = 0;
  int m_shownChannels = 0;
  int m_shownRate = 0;
  // Starts as true, so a test that expects false also proves that the dialog was really inspected.
  bool m_channelsEnabled = true;
};
} // namespace

TEST_F(AudioPropertiesDialogTest, ResolutionsWithoutAnItemAreKept)
{
  // Negative bit counts stand for float formats: -64 is 64-bit float. Zero in bits leaves the
  // resolution untouched, so the first case must come back as 32 although the combo has no such
  // item. Rates end up within 1000 to 96000: 500 is raised and 192000 lowered.
  struct TCase
  {
    int32_t flags;
    int rate;
    int bits;
    int expectedRate;
    int expectedBits;
  } const cases[] = {
      {EFormatInt32, 48000, 0, 48000, 32},  {EFormatFloat64, 48000, 0, 48000, -64},
      {EFormatInt32, 48000, 24, 48000, 24}, {EFormatInt24, 192000, 0, 96000, 24},
      {EFormatInt16, 500, -32, 1000, -32},  {EFormatFloat32, 44100, 0, 44100, -32},
  };
  for (TCase const& test : cases)
  {
    TSamplePattern const current(test.flags, 2, true, 44100);
    TSamplePattern result;
    AnswerNextDialog(test.rate, test.bits, true);
    ASSERT_TRUE(RunAudioPropertiesDialog(nullptr, nullptr, &current, result, true, false, true));
    EXPECT_EQ(result.m_sampleRate, test.expectedRate) << test.flags;
    EXPECT_EQ(result.GetSignedBitCount(), test.expectedBits) << test.flags;
    EXPECT_EQ(result.m_channelCount, 2);
    EXPECT_FALSE(m_channelsEnabled);
  }
  // Cancelled: the result stays the current pattern.
  TSamplePattern const current(EFormatInt24, 1, true, 22050);
  // Starts out default-constructed, so equality with the current pattern shows that it is filled
  // in even when the dialog is cancelled.
  TSamplePattern result;
  AnswerNextDialog(48000, 16, false);
  EXPECT_FALSE(RunAudioPropertiesDialog(nullptr, nullptr, &current, result, true, false, true));
  EXPECT_EQ(result, current);
}

TEST_F(AudioPropertiesDialogTest, FileChangeAndNewFilesFromTheLastAccepted)
{
  TScopedConfigHome const home;
  TWave& document = Open(StereoSource(1000));
  // Accepting the values the file already has must not mark the document as changed; the next
  // answer alters only the rate, and that does.
  AnswerNextDialog(44100, 24, true);
  EditWaveProperties(nullptr, nullptr, &document);
  EXPECT_EQ(m_shownBits, 24);
  EXPECT_FALSE(document.IsChanged());
  AnswerNextDialog(48000, 0, true);
  EditWaveProperties(nullptr, nullptr, &document);
  EXPECT_EQ(document.m_sampleRate, 48000);
  EXPECT_EQ(document.GetSignedBitCount(), 24);
  EXPECT_TRUE(document.IsChanged());

  // Every accepted dialog leaves its properties as the last used: the new file starts from them.
  TWaveFactory factory;
  // The dialog opens with the 24 bits and 48000 Hz accepted for the document above, and is
  // answered with 20 bits.
  AnswerNextDialog(48000, 20, true);
  TWave* first = Made(factory.CreateEmpty(nullptr));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m_shownBits, 24);
  EXPECT_EQ(m_shownRate, 48000);
  EXPECT_EQ(first->m_sampleRate, 48000);
  EXPECT_EQ(first->GetSignedBitCount(), 20);
  EXPECT_TRUE(GetProject().IsInProject(first));
  // A cancelled dialog creates no document, but it still shows the 20 bits accepted just before.
  // Its channel combo is enabled, unlike the one for an existing file.
  AnswerNextDialog(48000, 0, false);
  EXPECT_EQ(Made(factory.CreateEmpty(nullptr)), nullptr);
  EXPECT_EQ(m_shownRate, 48000);
  EXPECT_EQ(m_shownBits, 20);
  EXPECT_TRUE(m_channelsEnabled);
}

TEST_F(AudioPropertiesDialogTest, PresetsBreakingTheRulesCreateNothing)
{
  TScopedConfigHome const home;
  // Writes the pattern as a preset file and returns its path, so each case goes through loading as
  // well.
  auto save = [this](TSamplePattern const& pattern, QString const& name)
  {
    TSamplePatternConfig config(pattern);
    QString const path = Path(name);
    EXPECT_TRUE(config.Save(TFileName(path)));
    return path;
  };
  // Five channels and 32-bit integer samples are refused outright, whereas a rate out of range is
  // only clamped: 0 below becomes 1000.
  EXPECT_EQ(Made(NewWaveFromPreset(save(TSamplePattern(EFormatInt16, 5, true, 44100), "five.dat"))), nullptr);
  EXPECT_EQ(Made(NewWaveFromPreset(save(TSamplePattern(EFormatInt32, 2, true, 44100), "int32.dat"))),
            nullptr);
  EXPECT_EQ(Made(NewWaveFromPreset(Path("missing.dat"))), nullptr);
  TWave* slow = Made(NewWaveFromPreset(save(TSamplePattern(EFormatInt16, 1, true, 0), "zero.dat")));
  ASSERT_NE(slow, nullptr);
  EXPECT_EQ(slow->m_sampleRate, 1000);
  // The same limits hold for a pattern passed directly, without a preset file: 192000 becomes
  // 96000.
  TWave* fast = Made(NewWaveFromPattern(TSamplePattern(EFormatFloat32, 2, true, 192000)));
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->m_sampleRate, 96000);
  EXPECT_EQ(fast->m_channelCount, 2);
}

TEST_F(AudioPropertiesDialogTest, APickIsTakenIntoThePatternAtOnce)
{
  TSamplePattern const current(EFormatInt16, 2, true, 44100);
  // The dialog is never run or accepted here, so the pattern can only follow the combos' change
  // signals. Picking one property must leave the others as they were.
  TAudioPropertiesDialog dialog(nullptr, nullptr, &current, false, true, true, true);
  dialog.m_bits->setCurrentIndex(FindComboValue(dialog.m_bits, 24));
  EXPECT_EQ(dialog.GetPattern().GetSignedBitCount(), 24);
  dialog.m_channels->setCurrentIndex(FindComboValue(dialog.m_channels, 1));
  EXPECT_EQ(dialog.GetPattern().m_channelCount, 1);
  EXPECT_EQ(dialog.GetPattern().m_sampleRate, 44100);
}
