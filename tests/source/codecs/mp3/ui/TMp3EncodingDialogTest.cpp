// The MP3 encoding dialog offscreen, with the real encoders: the encoder list follows whether LAME is
// there, stored settings are shown and kept as the dialog's rules say, and the sample-rate check of
// the "mpfh" encoder makes no new instance for settings it has checked already.
#include "source/codecs/mp3/ui/TMp3EncodingDialog.h"

#include "source/codecs/CodecDialogs.h"
#include "source/codecs/Mp3EncoderBinding.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace
{

// The tests share this input of two channels at 44100 Hz; the row texts, the row count and the
// sample-rate warning below depend on it.
TSamplePattern const g_stereo44100(0x40111, 2, true, 44100);

// Counts the encoder instances opened through the bound libraries while it lives.
class TOpenCounter
{
public:
  // Keeps the bound open functions and puts counting forwarders in their place. The library must
  // be bound before, which SetUp does. Two counters must not overlap: the second would take the
  // forwarder for the original, and OpenLame would then call itself without end.
  TOpenCounter() : m_lame(Mp3EncoderOps.open[KMp3EncoderLame]), m_mpfh(g_mpfhEncoder.Mp3EncOpen2)
  {
    s_lame = m_lame;
    s_mpfh = m_mpfh;
    s_opened = 0;
    // An encoder without an open function keeps its null entry; a forwarder there would make it
    // look present and then call through null.
    if (m_lame)
      Mp3EncoderOps.open[KMp3EncoderLame] = &OpenLame;
    if (m_mpfh)
      g_mpfhEncoder.Mp3EncOpen2 = &OpenMpfh;
  }
  // Puts the original functions back, so opens after this point go straight to the libraries
  // again.
  ~TOpenCounter()
  {
    Mp3EncoderOps.open[KMp3EncoderLame] = m_lame;
    g_mpfhEncoder.Mp3EncOpen2 = m_mpfh;
  }
  // Counts opens since construction. Closing an instance does not lower it, so tests compare two
  // readings.
  int Opened() const { return s_opened; }

private:
  static void* OpenLame(int32_t rate, int32_t channels, int32_t quality, int32_t floatInput)
  {
    return Count(s_lame(rate, channels, quality, floatInput));
  }
  static void* OpenMpfh(int32_t rate, int32_t bitRate, int32_t channels, int32_t quality, int32_t vbr)
  {
    return Count(s_mpfh(rate, bitRate, channels, quality, vbr));
  }
  // Hands the state on unchanged and adds 1 for a non-null one, so a failed open is not counted.
  static void* Count(void* state)
  {
    s_opened += state != nullptr;
    return state;
  }

  using TLameOpen = void* (*)(int32_t, int32_t, int32_t, int32_t);
  using TMpfhOpen = void* (*)(int32_t, int32_t, int32_t, int32_t, int32_t);

  // The members serve the destructor for restoring; the static copies below serve the forwarders,
  // which have no object to ask.
  TLameOpen m_lame;
  TMpfhOpen m_mpfh;
  static inline TLameOpen s_lame = nullptr;
  static inline TMpfhOpen s_mpfh = nullptr;
  static inline int s_opened = 0;
};

class Mp3EncodingDialogTest : public ::testing::Test
{
protected:
  // Without a bound encoder library the dialogs have nothing to show, so a failure here stops the
  // test before its body.
  void SetUp() override { ASSERT_TRUE(BindMp3EncoderLibrary()); }
  // The availability flag outlives a test, so it is set back even when an assertion ended the body
  // early.
  void TearDown() override { SetLameAvailable(true); }
};

TEST_F(Mp3EncodingDialogTest, WithoutLameOnlyTheMpfhEncoderIsOfferedAndAdvancedIsOff)
{
  SetLameAvailable(false);
  // Both stored choices must end at the same encoder: the one that is there is kept and the
  // missing one is replaced.
  for (int stored : {KMp3EncoderMpfh, KMp3EncoderLame})
  {
    TMp3EncoderSettings settings;
    settings.encoder = stored;
    TMp3EncodingDialog dialog(nullptr, g_stereo44100, &settings);
    ASSERT_EQ(dialog.m_cboEncoder->count(), 1);
    EXPECT_EQ(dialog.m_cboEncoder->itemData(0).toInt(), KMp3EncoderMpfh);
    EXPECT_FALSE(dialog.m_tabs->isTabEnabled(1));
    EXPECT_TRUE(dialog.m_version->text().startsWith("Version: 1.0.0, Date: "))
        << dialog.m_version->text().toStdString();
    // The replacement reaches the caller's record on accepting, which writes the dialog's state
    // back into settings.
    dialog.accept();
    EXPECT_EQ(settings.encoder, KMp3EncoderMpfh) << "the missing encoder is not kept";
  }
  SetLameAvailable(true);
  TMp3EncoderSettings settings;
  TMp3EncodingDialog dialog(nullptr, g_stereo44100, &settings);
  ASSERT_EQ(dialog.m_cboEncoder->count(), 2);
  EXPECT_EQ(dialog.m_cboEncoder->itemText(0), "Lame");
  // With both encoders offered, fresh settings still select "mpfh", although "Lame" stands first
  // in the list.
  EXPECT_EQ(dialog.m_cboEncoder->currentData().toInt(), KMp3EncoderMpfh);
  // Row 0 is "Lame". Changing the row must by itself switch the second tab on and replace the
  // version text.
  dialog.m_cboEncoder->setCurrentIndex(0);
  EXPECT_TRUE(dialog.m_tabs->isTabEnabled(1));
  EXPECT_TRUE(dialog.m_version->text().startsWith("Version: 3.")) << dialog.m_version->text().toStdString();
}

TEST_F(Mp3EncodingDialogTest, StoredSettingsAreShownAndKept)
{
  TMp3EncoderSettings settings;
  // Neither end of the scale, so the dialog shows the highest method and stores 2 when accepted.
  settings.quality = 1;
  settings.bitRate = 128000;
  settings.constantBitRate = 0;
  settings.vbrQuality = 60;
  settings.copyright = 1;
  // Stored the other way round from its check box: 0 here appears as a ticked m_longFrames.
  settings.normalFrames = 0;
  {
    TMp3EncodingDialog dialog(nullptr, g_stereo44100, &settings);
    // A method that is neither fastest nor highest becomes highest.
    EXPECT_TRUE(dialog.m_qualityTop->isChecked());
    EXPECT_EQ(dialog.m_cbrType->currentText(), "128 kbps");
    EXPECT_TRUE(dialog.m_vbr->isChecked());
    EXPECT_TRUE(dialog.m_vbrType->isEnabled());
    EXPECT_FALSE(dialog.m_cbrType->isEnabled());
    EXPECT_EQ(dialog.m_vbrType->currentData().toInt(), 60);
    EXPECT_TRUE(dialog.m_copyright->isChecked());
    EXPECT_TRUE(dialog.m_longFrames->isChecked());
    dialog.m_cbr->setChecked(true);
    // Looked up by its bit rate, so the test does not depend on the order of the rows.
    dialog.m_cbrType->setCurrentIndex(dialog.m_cbrType->findData(192000));
    dialog.accept();
  }
  EXPECT_EQ(settings.quality, 2);
  EXPECT_EQ(settings.bitRate, 192000);
  EXPECT_EQ(settings.constantBitRate, 1);
  // The variable-rate quality survives although constant bit rate was chosen, so switching back
  // later finds the old value.
  EXPECT_EQ(settings.vbrQuality, 60);
  EXPECT_EQ(settings.copyright, 1);
  EXPECT_EQ(settings.normalFrames, 0);
  EXPECT_EQ(settings.channels, 2);
  EXPECT_EQ(settings.encoder, KMp3EncoderMpfh);

  // Cancelled, the caller's record stays as it was.
  TMp3EncoderSettings const before = settings;
  {
    TMp3EncodingDialog dialog(nullptr, g_stereo44100, &settings);
    dialog.m_cbrType->setCurrentIndex(0);
    // The widget has been changed by now, but the record is written on accepting, so the bit rate
    // must still be the earlier one.
    dialog.reject();
  }
  EXPECT_EQ(settings.bitRate, before.bitRate);
}

TEST_F(Mp3EncodingDialogTest, LameListsItsFormatsAndPicksTheNearestOne)
{
  struct TCase
  {
    int32_t bitRate;
    char const* shown;
  } const cases[] = {{144000, "320 kbps -- 44100 Hz -- Stereo"}, {128000, "128 kbps -- 44100 Hz -- Stereo"}};
  for (TCase const& c : cases)
  {
    TMp3EncoderSettings settings;
    settings.encoder = KMp3EncoderLame;
    settings.sampleRate = 44100;
    settings.stereoMode = 2;
    settings.bitRate = c.bitRate;
    TMp3EncodingDialog dialog(nullptr, g_stereo44100, &settings);
    // The 336 rows of a 44100 Hz stereo input, last first.
    EXPECT_EQ(dialog.m_cbrType->count(), 336);
    // Row 0 is a Dual Mono row, so the Stereo text expected next proves that a row was selected
    // and not just left at the top.
    EXPECT_EQ(dialog.m_cbrType->itemText(0), "320 kbps -- 44100 Hz -- Dual Mono");
    EXPECT_EQ(dialog.m_cbrType->currentText(), c.shown);
    dialog.accept();
    // What is stored is the row shown, not the value that came in: 144000 turns into 320000.
    EXPECT_EQ(settings.bitRate, c.bitRate == 144000 ? 320000 : 128000);
    EXPECT_EQ(settings.sampleRate, 44100);
    EXPECT_EQ(settings.stereoMode, 2);
  }
}

TEST_F(Mp3EncodingDialogTest, SampleRateCheckKeepsItsInstanceForUncheckedChanges)
{
  TMp3EncoderSettings settings;
  settings.bitRate = 32000;
  // Declared before the dialog, so it sees instances opened by the dialog's constructor and is
  // destroyed after the dialog.
  TOpenCounter counter;
  TMp3EncodingDialog dialog(nullptr, g_stereo44100, &settings);
  dialog._CheckSampleRate();
  // Taken after a first check, so the opens needed for the initial settings are already included.
  int const made = counter.Opened();
  QString const warning = dialog.m_extraInfo->text();
  // LAME writes 32 kbit/s stereo at a lower rate.
  EXPECT_TRUE(warning.contains("Sample rate will become")) << warning.toStdString();
  // isHidden() tells the label's own state. The dialog is not shown here, so isVisible() would be
  // false in either case.
  EXPECT_FALSE(dialog.m_extraInfo->isHidden());
  // Nothing has changed since the last check, so neither the count nor the warning may move.
  dialog._CheckSampleRate();
  EXPECT_EQ(counter.Opened(), made);
  EXPECT_EQ(dialog.m_extraInfo->text(), warning);
  // A rate the input keeps clears the warning.
  dialog.m_cbrType->setCurrentIndex(dialog.m_cbrType->findData(128000));
  // Selecting the row runs the check without a direct call. The comparison asks for more opens,
  // not for an exact number.
  EXPECT_GT(counter.Opened(), made);
  EXPECT_TRUE(dialog.m_extraInfo->text().isEmpty());
  EXPECT_TRUE(dialog.m_extraInfo->isHidden());
}

TEST(Mp3EncoderVersionTest, PartsLoseTheirLeadingZeros)
{
  struct TCase
  {
    char const* version;
    char const* shown;
  } const cases[] = {
      {"02.00.0001", "2.0.1"}, {"1..2", "1.2"}, {"01.05.0002", "1.5.2"}, {"000.10", "0.10"}, {"", ""}};
  for (TCase const& c : cases)
    EXPECT_EQ(ShortMp3EncoderVersion(QString::fromLatin1(c.version)), QString::fromLatin1(c.shown))
        << c.version;
}

// The hook the codec module calls: accepted, the block holds what the dialog stored.
TEST_F(Mp3EncodingDialogTest, HookRunsTheDialogAndGivesTheBlock)
{
  TMp3EncoderSettings stored;
  stored.quality = 1;
  stored.bitRate = 96000;
  QByteArray const current = stored.ToBlock();
  // RunMp3EncodingDialog does not return until its dialog is closed, so the accepting has to come
  // from a timer that fires inside the dialog's own event loop.
  QTimer accepter;
  QObject::connect(&accepter, &QTimer::timeout,
                   []
                   {
                     // No modal widget exists before the dialog opens, so early ticks do nothing
                     // and a later one accepts it.
                     if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                       if (dialog->isVisible())
                         dialog->accept();
                   });
  // The timer repeats every 20 ms, which also lets it accept the second dialog further down.
  accepter.start(20);
  QByteArray result;
  ASSERT_TRUE(RunMp3EncodingDialog(0, g_stereo44100, &current, &result));
  ASSERT_EQ(result.size(), 44);
  TMp3EncoderSettings const edited = TMp3EncoderSettings::FromBlock(result);
  // A stored quality of 1 comes back as 2, which shows that the block passed through the dialog
  // and was not merely copied.
  EXPECT_EQ(edited.quality, 2);
  EXPECT_EQ(edited.bitRate, 96000);
  // Without a block the settings last accepted come back.
  QByteArray again;
  // Depends on the run above, whose accepted settings are the ones expected here; the two calls
  // cannot change places.
  ASSERT_TRUE(RunMp3EncodingDialog(0, g_stereo44100, nullptr, &again));
  EXPECT_EQ(again, result);
}

} // namespace
