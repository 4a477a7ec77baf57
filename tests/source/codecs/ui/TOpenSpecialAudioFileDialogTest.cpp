// The "Special File Format" dialog: its controls and limits, the byte order that follows the sample
// format, the choice kept for the next run, and opening a headerless file with it.
#include "source/codecs/ui/TOpenSpecialAudioFileDialog.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/RadioGroup.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "support/FileBytes.h"
#include "support/TScopedConfigHome.h"
#include "support/TScopedTempFolder.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Runs answer on the dialog once it is shown modally (polled, so no timing is assumed).
void WhenShown(std::function<void(TOpenSpecialAudioFileDialog&)> answer)
{
  // Call this before the blocking call that opens the dialog. The timer has no parent and frees
  // itself after the answer; the lambda holds its own copy of answer, because this function has
  // returned by then.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, answer]
                   {
                     auto* dialog =
                         qobject_cast<TOpenSpecialAudioFileDialog*>(QApplication::activeModalWidget());
                     // No modal dialog of this type yet, or one not yet visible: the next tick, 10
                     // ms later, looks again.
                     if (!dialog || !dialog->isVisible())
                       return;
                     // Stopping before the answer keeps it to one run, even if the answer lets
                     // events be processed. The timer is in the middle of its own signal here,
                     // hence deleteLater and not delete.
                     timer->stop();
                     timer->deleteLater();
                     answer(*dialog);
                   });
  timer->start();
}

// click() triggers the button directly, so this works without waiting for the window to be
// exposed.
void Press(TOpenSpecialAudioFileDialog& dialog, QDialogButtonBox::StandardButton which)
{
  dialog.m_buttonBox->button(which)->click();
}
} // namespace

TEST(TOpenSpecialAudioFileDialogTest, FormTextsLimitsAndTheByteOrderOfEightBitFormats)
{
  // Declared before the dialog and so destroyed after it. Without given settings a dialog starts
  // from the last-used state, so the defaults checked below hold only if no earlier choice is
  // found.
  TScopedConfigHome const home;
  TOpenSpecialAudioFileDialog dialog(nullptr, nullptr);
  EXPECT_EQ(dialog.objectName(), QStringLiteral("SpecialFileFormat"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Special File Format"));
  // The dialog is not shown here, so isVisible() would be false for every control; isHidden()
  // tells whether this one was hidden explicitly.
  EXPECT_TRUE(dialog.m_presetBox->isHidden());
  EXPECT_EQ(dialog.m_2004->whatsThis(), dialog.m_headerSize->whatsThis());
  // The help text is written with a placeholder for the program's name, which must have been
  // replaced by now.
  EXPECT_FALSE(dialog.m_headerSize->whatsThis().contains(QStringLiteral("$APP_NAME$")));

  // The defaults: 16 bit, little endian, mono, 44100 Hz.
  EXPECT_TRUE(dialog.m_16bit->isChecked());
  EXPECT_TRUE(dialog.m_littleEndian->isChecked());
  EXPECT_TRUE(dialog.m_mono->isChecked());
  EXPECT_EQ(dialog.m_sampleRate->GetSafeValueInt(), 44100);

  // The position in this array is the sample format's code, so the order matters: 0 to 3 are the
  // one-byte formats, which have no byte order, and 16 bit starts the wider ones at 4.
  QRadioButton* const formats[] = {
      dialog.m_8bitAlaw, dialog.m_8bitUlaw, dialog.m_8bitSigned, dialog.m_8bitUnsigned, dialog.m_16bit,
      dialog.m_20bit,    dialog.m_24bit,    dialog.m_32bit,      dialog.m_32bitFloat,   dialog.m_64bitFloat};
  for (int code = 0; code < 10; ++code)
  {
    SCOPED_TRACE(code);
    formats[code]->click();
    EXPECT_EQ(RadioGroup::GetSelectedInt(dialog.m_sampleFormat), code);
    EXPECT_EQ(dialog.m_byteOrder->isEnabled(), code >= 4);
  }

  EXPECT_EQ(dialog.m_sampleRate->GetMin(), 1200);
  EXPECT_EQ(dialog.m_sampleRate->GetMax(), 384000);
  EXPECT_EQ(dialog.m_headerSize->GetMax(), 1000000);
  EXPECT_EQ(dialog.m_tailSize->GetMax(), 1000000);
}

TEST(TOpenSpecialAudioFileDialogTest, ValuesOutsideTheLimitsFromAPresetAreLimited)
{
  TScopedConfigHome const home;
  // Each field is outside what the dialog accepts. Numbers with a range are moved to the nearest
  // limit, so a tail of -3 becomes 0, while a channel count or format without a button falls back
  // to the default: 7 channels to mono, format 42 to code 4, 16 bit.
  TSpecialAudioFileConfig initial;
  initial.m_sampleRate = 1000000;
  initial.m_headerSize = 5000000;
  initial.m_tailSize = -3;
  initial.m_channelCount = 7;
  initial.m_sampleFormat = 42;
  TOpenSpecialAudioFileDialog dialog(nullptr, &initial);
  // SaveData copies the controls into the dialog's configuration without closing it; GetConfig
  // returns what was copied, so the order matters.
  dialog.SaveData();
  TSpecialAudioFileConfig const& config = dialog.GetConfig();
  EXPECT_EQ(config.m_sampleRate, 384000);
  EXPECT_EQ(config.m_headerSize, 1000000);
  EXPECT_EQ(config.m_tailSize, 0);
  EXPECT_EQ(config.m_channelCount, 1);
  EXPECT_EQ(config.m_sampleFormat, 4);
  // The lower limit: 100 is raised to 1200. The other fields of initial still hold their values
  // from above.
  initial.m_sampleRate = 100;
  TOpenSpecialAudioFileDialog low(nullptr, &initial);
  low.SaveData();
  EXPECT_EQ(low.GetConfig().m_sampleRate, 1200);
}

TEST(TOpenSpecialAudioFileDialogTest, OkKeepsTheChoiceForTheNextRunAndCancelChangesNothing)
{
  TScopedConfigHome const home;
  TSpecialAudioFileConfig result;
  result.m_extension = "untouched";
  WhenShown(
      [](TOpenSpecialAudioFileDialog& dialog)
      {
        // Every choice made here differs from the defaults, so a later dialog that shows them can
        // only have them from the stored state.
        dialog.m_24bit->click();
        dialog.m_bigEndian->click();
        dialog.m_stereo->click();
        dialog.m_sampleRate->SetInitValueInt(48000);
        dialog.m_fileExtension->setText(QStringLiteral("pcm"));
        Press(dialog, QDialogButtonBox::Ok);
      });
  ASSERT_TRUE(EditSpecialAudioFileConfig(nullptr, nullptr, result));
  EXPECT_EQ(result.m_sampleFormat, TSpecialAudioFileConfig::EInt24);
  EXPECT_FALSE(result.m_littleEndian);
  EXPECT_EQ(result.m_channelCount, 2);
  EXPECT_EQ(result.m_sampleRate, 48000);
  EXPECT_EQ(result.m_extension, QByteArray("pcm"));

  // The next run starts with them; Cancel there leaves the result alone.
  TSpecialAudioFileConfig shown;
  // The marked extension lets the comparison after Cancel notice any write to the result.
  TSpecialAudioFileConfig untouched;
  untouched.m_extension = "untouched";
  WhenShown(
      [&shown](TOpenSpecialAudioFileDialog& dialog)
      {
        // Only the format is changed, so the other values in shown are those the dialog started
        // with. The byte order control is disabled for an 8 bit format, yet its big endian choice
        // is still saved.
        dialog.m_8bitSigned->click();
        dialog.SaveData();
        // The copy is taken before Cancel closes the dialog. shown is captured by reference and
        // has to outlive the blocking call below.
        shown = dialog.GetConfig();
        Press(dialog, QDialogButtonBox::Cancel);
      });
  TSpecialAudioFileConfig again = untouched;
  EXPECT_FALSE(EditSpecialAudioFileConfig(nullptr, nullptr, again));
  EXPECT_EQ(again, untouched);
  EXPECT_FALSE(shown.m_littleEndian);
  EXPECT_EQ(shown.m_channelCount, 2);
  EXPECT_EQ(shown.m_sampleRate, 48000);

  // The cancelled change was not kept either.
  TOpenSpecialAudioFileDialog third(nullptr, nullptr);
  EXPECT_TRUE(third.m_24bit->isChecked());
  EXPECT_TRUE(third.m_bigEndian->isChecked());
  EXPECT_TRUE(third.m_stereo->isChecked());

  // Given settings win over the last-used state.
  TSpecialAudioFileConfig given;
  // A default configuration asks for 16 bit mono while the last-used state says 24 bit stereo, so
  // the buttons tell which of the two was taken.
  TOpenSpecialAudioFileDialog withGiven(nullptr, &given);
  EXPECT_TRUE(withGiven.m_16bit->isChecked());
  EXPECT_TRUE(withGiven.m_mono->isChecked());
}

TEST(TOpenSpecialAudioFileDialogTest, OpeningAHeaderlessFileAsDescribed)
{
  TScopedConfigHome const home;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TScopedTempFolder const temp(folder.filePath("temp"));
  InstallHeaderlessDialog();
  TFileName const name(folder.filePath("take.bin"));
  // 88200 bytes are 44100 frames of 16 bit mono; the 44 bytes more stand for a header.
  QByteArray bytes(88200 + 44, '\0');
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 31);
  WriteAll(name.qString(), bytes);

  // Cancel opens nothing.
  WhenShown([](TOpenSpecialAudioFileDialog& dialog) { Press(dialog, QDialogButtonBox::Cancel); });
  EXPECT_EQ(OpenSpecialAudioFile(nullptr, name), nullptr);

  struct TCase
  {
    int header;
    frame_t frames;
  };
  // The same file read in two ways: without a header all 88244 bytes are audio, 88244 / 2 = 44122
  // frames; with 44 bytes skipped, 88200 / 2 = 44100 remain.
  for (TCase const c : {TCase{0, 44122}, TCase{44, 44100}})
  {
    SCOPED_TRACE(c.header);
    WhenShown(
        [c](TOpenSpecialAudioFileDialog& dialog)
        {
          // All settings the test relies on are made explicitly, because each accepted run becomes
          // the starting state of the next.
          dialog.m_16bit->click();
          dialog.m_littleEndian->click();
          dialog.m_mono->click();
          dialog.m_sampleRate->SetInitValueInt(44100);
          dialog.m_headerSize->SetInitValueInt(c.header);
          Press(dialog, QDialogButtonBox::Ok);
        });
    // The caller owns the returned document. It comes back as a base pointer, and the cast relies
    // on this path creating a TWave.
    std::unique_ptr<TWave> document(static_cast<TWave*>(OpenSpecialAudioFile(nullptr, name)));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetLength(), c.frames);
    EXPECT_EQ(document->GetAudioFile(0)->GetDataOffset(), c.header);
    EXPECT_EQ(document->GetAudioFile(0)->m_sampleRate, 44100);
    // The document is released before the condemned files are deleted, because it refers to the
    // audio file; both happen before the next case opens the same file.
    document.reset();
    DeleteCondemnedAudioFiles();
  }
  // The dialog hook is static and would stay installed for the tests that follow.
  TWaveFactory::SetHeaderlessDialog(nullptr);
  DeleteCondemnedAudioFiles();
}
