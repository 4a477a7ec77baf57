// A damaged FLAC file handed to the program as it starts (run by "DamagedFileOpenOnXvfb" under
// xvfb-run, without GL): flac itself finds the error, the user sees one box with the damaged-data
// text naming the file, clicks OK with the X server's mouse, and no document opens. The screenshot
// DamagedFileOpenOnXvfb.png keeps the box. Skipped on other platforms.
#include "platform/ambrel/TProject.h"
#include "source/app/TVarneloApplication.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "support/FileBytes.h"
#include "support/MainWindowHarness.h"

#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// Counts the message boxes that show.
class TBoxCounter : public QObject
{
public:
  int shown = 0;

protected:
  bool eventFilter(QObject* object, QEvent* event) override
  {
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(object))
      ++shown;
    return false;
  }
};

QMessageBox* Box()
{
  return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}
} // namespace

TEST(DamagedFileOpenOnXvfb, AFlacOfMetadataOnlyGivesOneMessageAndNoDocument)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  QTemporaryDir folder;
  QString const wave = folder.filePath("source.wav");
  QString const path = folder.filePath("damaged.flac");
  ASSERT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth", "2", "sine", "440"}),
            0);
  ASSERT_EQ(QProcess::execute("flac", {"-s", "-f", "-o", path, wave}), 0);
  // Only the metadata blocks: STREAMINFO still announces every frame.
  QByteArray bytes = ReadAll(path);
  int at = 4;
  while (at + 4 <= bytes.size())
  {
    bool const last = uint8_t(bytes[at]) & 0x80;
    at += 4 + ((uint8_t(bytes[at + 1]) << 16) | (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]));
    if (last)
      break;
  }
  WriteAll(path, bytes.left(at));
  EXPECT_NE(QProcess::execute("flac", {"-t", "-s", path}), 0);

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TBoxCounter counter;
  qApp->installEventFilter(&counter);
  // "varnelo damaged.flac": the normal pass of the command line, from the event loop.
  bool opened = false;
  QTimer::singleShot(0,
                     [&]
                     {
                       g_varneloApplication->ProcessCommandLineTokens({path});
                       opened = true;
                     });
  std::vector<TMainWindowHarness::TStep> const steps = {
      {nullptr,
       [&path]
       {
         QMessageBox* const box = Box();
         return box && box->text().contains(DamagedDecodingText(TFileName(path).qString())) &&
                TMainWindowHarness::IsSeenAt(box->button(QMessageBox::Ok));
       }},
      {[]
       {
         TMainWindowHarness::Screenshot("DamagedFileOpenOnXvfb.png");
         return TMainWindowHarness::ClickOn(Box()->button(QMessageBox::Ok));
       },
       [&] { return Box() == nullptr && opened; }}};
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("DamagedFileOpenOnXvfb-stopped.png");
  ASSERT_TRUE(reached);
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&counter);
  EXPECT_EQ(counter.shown, 1);
  EXPECT_TRUE(GetProject().GetDocuments().isEmpty());
  EXPECT_EQ(ReadAll(path), bytes.left(at));
}
