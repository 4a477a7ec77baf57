// A file reference dropped on an empty place of the workspace on a real X server (run by the test
// "FileReferenceDropOnXvfb" under xvfb-run, without GL): another application's region of a sox file,
// dragged as its region text, is dropped where the user sees the empty edit area: the file opens in a
// tab of its own with the region selected. The screenshot FileReferenceDropOnXvfb.png keeps it.
// Skipped on other platforms.
#include "source/documents/TWave.h"
#include "support/MainWindowHarness.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// What another application puts into a drag of a region: its region text, no file URL.
QString ForeignRegion(QString const& path, frame_t start, frame_t end)
{
  return QStringLiteral("<?xml version=\"1.0\"?>\n<vst-xml version=\"1.1\">\n\t<region id=\"Take\">\n"
                        "\t\t<filename>%1</filename>\n\t\t<start>%2</start>\n\t\t<end>%3</end>\n"
                        "\t</region>\n\t<sourceApp>Other</sourceApp>\n</vst-xml>")
      .arg(path)
      .arg(start)
      .arg(end);
}

TWave* WaveOfFile(QString const& path)
{
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const wave = qobject_cast<TWave*>(document))
      if (QFileInfo(wave->GetFileName().qString()) == QFileInfo(path))
        return wave;
  return nullptr;
}
} // namespace

TEST(FileReferenceDropOnXvfb, ARegionOfAnotherApplicationDroppedOnTheEmptyAreaShowsItsFile)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"take.wav"}, 2, 3);
  ASSERT_EQ(files.size(), 1);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_TRUE(GetProject().GetDocuments().isEmpty());

  // The empty edit area as the user sees it; the drop goes where Qt would deliver it.
  TEditArea* const area = harness.Window().GetEditArea();
  ASSERT_NE(area, nullptr);
  QPoint const middle = area->rect().center();
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, middle));
  QWidget* target = QApplication::widgetAt(area->mapToGlobal(middle));
  while (target && !target->acceptDrops())
    target = target->parentWidget();
  ASSERT_NE(target, nullptr);
  QPoint const at = target->mapFromGlobal(area->mapToGlobal(middle));

  QMimeData data;
  data.setText(ForeignRegion(files[0], 44100, 88199));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);

  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        TWave* const wave = WaveOfFile(files[0]);
        return wave && wave->HasView() && GetViewsOf(wave).value(0) && GetViewsOf(wave).value(0)->isVisible();
      }));
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  TWave* const wave = WaveOfFile(files[0]);
  EXPECT_EQ(GetProject().GetDocuments().size(), 1);
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [wave] { return wave->GetSelection() == std::make_pair(frame_t(44100), frame_t(88199)); }))
      << wave->GetSelectionStart() << ".." << wave->GetSelectionEnd();
  harness.Window().repaint();
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("FileReferenceDropOnXvfb.png")).isEmpty());
}
