// A shown audio file window for the pane tests: 1000 x 600, peaks built first so that no build runs
// behind the test, the main pane past its first layout and, when asked, at a whole number of frames
// per pixel from frame 0; and mouse events sent to a widget with the button held between press and
// release. Main thread.
#pragma once

#include "../../support/SoxWave.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Null (with a test failure) when the window does not come up.
inline std::unique_ptr<TWaveView> ShowWaveView(TWave& document, frame_t framesPerPixel)
{
  EXPECT_EQ(
      document.GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  auto view = std::make_unique<TWaveView>(&document);
  view->resize(1000, 600);
  view->show();
  TWaveControl* const pane = view->GetMainControl();
  for (int i = 0; i < 200 && !pane->IsInitialised(); ++i)
    QApplication::processEvents();
  if (!pane->IsInitialised())
  {
    ADD_FAILURE() << "the pane has no layout";
    return nullptr;
  }
  if (framesPerPixel > 0)
  {
    pane->ShowRange({0, framesPerPixel * pane->SceneWidth() - 1}, 0, false, false);
    EXPECT_EQ(view->GetMainScene()->GetZoom().m_framesPerPixel, framesPerPixel);
  }
  view->GetMainScene()->repaint();
  return view;
}

inline void SendMouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers)
{
  Qt::MouseButton const button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons const buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(x, y), QPointF(widget->mapToGlobal(QPoint(x, y))), button, buttons,
                    modifiers);
  QApplication::sendEvent(widget, &event);
}

// A suite on a sox-made stereo 44.1 kHz sine file of the given seconds, with the column spares for
// the suite's lifetime; each test opens its own document on it.
class TShownWaveSuite : public ::testing::Test
{
protected:
  static void SetUpWave(QString const& seconds)
  {
    s_folder = new QTemporaryDir;
    s_path = s_folder->filePath("w.wav");
    EXPECT_TRUE(RunTool("sox", {"-D", "-n", "-r", "44100", "-b", "16", "-c", "2", s_path, "synth", seconds,
                                "sine", "441"})
                    .Ok());
    CreateWaveColumnSpares();
  }
  static void TearDownTestSuite()
  {
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
    delete s_folder;
    s_folder = nullptr;
  }
  // The document on the file in a shown window (see ShowWaveView).
  void OpenShown(frame_t framesPerPixel)
  {
    document = OpenDocument(s_path);
    ASSERT_TRUE(document);
    view = ShowWaveView(*document, framesPerPixel);
    ASSERT_TRUE(view);
    scene = view->GetMainScene();
  }
  void TearDown() override
  {
    view.reset();
    document.reset();
    DeleteCondemnedAudioFiles();
  }
  QString UndoName() const { return document->GetPendingActionName(document->GetUndoList()); }

  std::unique_ptr<TWave> document;
  std::unique_ptr<TWaveView> view;
  TWaveScene* scene = nullptr;
  static inline QTemporaryDir* s_folder = nullptr;
  static inline QString s_path;
};
