// The notice of a clip whose peak file is being built: a clip added from a sox-made file paints
// "Creating peak file" while the file's peaks are built, and once they are written it paints from
// them without any input to the window; the same again once that peak file was removed.
#include "source/montage/views/TMontageView.h"

#include "source/waveeditor/support/EditFixture.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"
#include "source/preferences/TMontageStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <functional>
#include <memory>

namespace
{
class TrackAreaPeakNoticeTest : public EditFixture
{
protected:
  TrackAreaPeakNoticeTest()
  {
    SetApplicationDocManager(&m_manager);
    // The style the settings make at start: without one the area paints nothing.
    m_savedStyle = std::move(g_montageStyle);
    g_montageStyle = std::make_unique<TMontageStyle>();
  }
  ~TrackAreaPeakNoticeTest() override
  {
    g_montageStyle = std::move(m_savedStyle);
    SetApplicationDocManager(nullptr);
  }
  void TearDown() override
  {
    // The montage goes first: its clips use the documents the insertion opened.
    m_view.reset();
    m_montage.reset();
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
    EditFixture::TearDown();
  }

  // Runs the event loop (no input is sent) until the condition holds or a generous bound passes; the
  // core's main-thread messages run as the application's handler of their event runs them.
  static bool WaitFor(std::function<bool()> const& condition)
  {
    QElapsedTimer timer;
    timer.start();
    while (!condition())
    {
      if (timer.elapsed() > 30000)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      g_mainThreadVitalMessageManager.ExecuteAll();
      QThread::msleep(2);
    }
    return true;
  }

  TDocManager m_manager;
  std::unique_ptr<TMontageStyle> m_savedStyle;
  std::unique_ptr<TMontage> m_montage;
  std::unique_ptr<TMontageView> m_view;
};
} // namespace

TEST_F(TrackAreaPeakNoticeTest, ANewClipLosesThePeakNoticeWhenItsPeakFileIsWritten)
{
  // Long enough to be drawn from peaks at the window's zoom.
  QString const path = Synth("long.wav", {"synth", "30", "sine", "440", "vol", "0.5"}, 2);
  // Once with no peak file, once after the one written was removed.
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE(round);
    m_montage = std::make_unique<TMontage>(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
    m_view = std::make_unique<TMontageView>(m_montage.get());
    m_view->resize(900, 500);
    m_view->show();
    QCoreApplication::processEvents();
    TFileNameList files;
    StringListToFileNameList({path}, files, false);
    ASSERT_TRUE(m_montage->AddFilesAt(files, 0, 0, 0));
    ASSERT_EQ(m_montage->GetClips().size(), 1u);
    TClip const* const clip = m_montage->GetClips().front();
    TTrackArea* const area = m_view->GetTrackArea();
    ASSERT_NE(area, nullptr);

    // The first paint starts the build and shows the notice.
    ASSERT_TRUE(WaitFor([&] { return area->GetPaintedPeakStatus(clip) >= 0; }));
    EXPECT_EQ(area->GetPaintedPeakStatus(clip), 1);
    // Built and written: the clip paints from the peaks, nothing but the event loop ran.
    EXPECT_TRUE(WaitFor([&] { return area->GetPaintedPeakStatus(clip) == 0; }))
        << "still painted as " << area->GetPaintedPeakStatus(clip);

    m_view.reset();
    m_montage.reset();
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
    QStringList const written = QDir(Path(QString())).entryList({"long.wav?*"}, QDir::Files);
    ASSERT_FALSE(written.isEmpty());
    for (QString const& peaks : written)
      ASSERT_TRUE(QFile::remove(Path(peaks)));
  }
}
