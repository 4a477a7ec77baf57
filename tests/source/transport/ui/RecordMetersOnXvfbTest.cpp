// The meters as a recording user meets them, on a real X server: the record window's level meter
// while recording, its settings dialog changing the zones live and reverting them, the spectroscope
// on a 1 kHz tone, and the 3D frequency analysis of a sox-made two-tone file, turned by its wheel,
// analysed again for a new range and kept when that is cancelled. Screenshots stay in the working
// folder.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/ui/TLevelMeterConfigDialog.h"
#include "source/meters/ui/TLevelMeterPane.h"
#include "source/meters/ui/TSpectroscopePane.h"
#include "source/meters/ui/TSpectrum3dView.h"
#include "source/transport/ui/RecordDialog.h"
#include "tests/source/meters/support/LevelPanePixels.h"
#include "tests/source/meters/support/Spectrum3dJudge.h"
#include "tests/source/meters/ui/Spectrum3dMesh.h"
#include "tests/source/transport/ui/StubRecordWindowRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// 32-bit float samples that sox makes: a 1 kHz sine at the level and rate given.
std::vector<float> SoxSine(QString const& level, int frames, int rate)
{
  QString const r = QString::number(rate);
  TToolRun const tool =
      RunTool("sox", {"-r", r, "-c", "1", "-n", "-r", r, "-c", "1", "-t", "f32", "-", "synth",
                      QStringLiteral("%1s").arg(frames), "sine", "1000", "vol", level});
  EXPECT_TRUE(tool.Ok());
  QByteArray const& out = tool.out;
  std::vector<float> samples(size_t(out.size()) / sizeof(float));
  std::memcpy(samples.data(), out.constData(), samples.size() * sizeof(float));
  return samples;
}

void Feed(TAudioMeterManager& manager, std::vector<float> const& samples)
{
  float const* rows[2] = {samples.data(), samples.data()};
  manager.FeedSamples(rows, 0, int(samples.size()), 3, 0);
}

void Screenshot(QWidget& window, char const* name)
{
  QTest::qWait(100);
  QPixmap const shot = window.grab();
  QString const file = QDir::current().absoluteFilePath(QString::fromLatin1(name));
  EXPECT_TRUE(shot.save(file));
  std::printf("screenshot: %s\n", qPrintable(file));
}

// The colour at the level in the middle of the first peak bar, found where -20 dB lights it.
QColor PixelAt(TLevelMeterPane& pane, double db)
{
  QImage const image = pane.grab().toImage();
  qreal const ratio = image.devicePixelRatio();
  std::pair<int, int> const bar =
      FirstBarRows(image, pane.XOfDb(-20), pane.GetLevelMeter().GetConfig().m_backgroundColour);
  return QColor(image.pixel(int(pane.XOfDb(db) * ratio), std::max(0, (bar.first + bar.second) / 2)));
}

} // namespace

TEST(MetersShown, ARecordingUserSeesConfiguresAndAnalysesTheMeters)
{
  TMeterKeepingRecorder* recorder = nullptr;
  InstallStubRecorderFactory(recorder);
  auto dialog = std::make_unique<TRecordDialog>();
  TRecordDialog& d = *dialog;
  d.resize(800, 600);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.m_recordMeter->setCurrentIndex(d.m_recordMeter->findData(0));
  d._NewMeter();
  auto* pane = d.m_meterRecipient->findChild<TLevelMeterPane*>();
  ASSERT_NE(pane, nullptr);
  d.m_recordOutputType->setCurrentIndex(0);
  d.StartRecording(true);
  recorder->session = true;
  // The transport as a running recording shows it to the meters.
  TMeterTransportHooks const savedHooks = MeterTransportHooks();
  MeterTransportHooks().isRecording = [] { return true; };
  // The manager the window handed its recorder.
  ASSERT_NE(recorder->meters, nullptr);
  TAudioMeterManager& manager = *recorder->meters;
  manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
  int const rate = manager.GetFormat().m_sampleRate;

  // A -3 dBFS sine lights the low zone up to -6 dB and the middle zone up to -3 dB, no top zone.
  Feed(manager, SoxSine("-3dB", 4800, rate));
  manager.Tick(1);
  TLevelMeterConfig const config = pane->GetLevelMeter().GetConfig();
  EXPECT_EQ(PixelAt(*pane, -20), config.m_peakLowColour);
  EXPECT_EQ(PixelAt(*pane, -4.5), config.m_peakMiddleColour);
  EXPECT_EQ(PixelAt(*pane, 1), config.m_backgroundColour) << "past the hold mark's text";
  Screenshot(d, "RecordMetersLevel.png");

  // The dialog moves the middle zone down live; Cancel brings it back.
  QTimer::singleShot(
      0,
      [&]
      {
        auto* settings = qobject_cast<TLevelMeterConfigDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(settings, nullptr);
        settings->m_yellowFrom->LimitAndUpdateCurrentValue(-30);
        Feed(manager, SoxSine("-3dB", 4800, rate));
        manager.Tick(1);
        EXPECT_EQ(PixelAt(*d.m_meterRecipient->findChild<TLevelMeterPane*>(), -20), config.m_peakMiddleColour)
            << "live";
        Screenshot(*settings, "RecordMetersSettings.png");
        settings->reject();
      });
  d._MeterOptions();
  Feed(manager, SoxSine("-3dB", 4800, rate));
  manager.Tick(1);
  EXPECT_EQ(PixelAt(*d.m_meterRecipient->findChild<TLevelMeterPane*>(), -20), config.m_peakLowColour)
      << "reverted";

  // The spectroscope shows the tone in its band.
  d.m_recordMeter->setCurrentIndex(d.m_recordMeter->findData(1));
  auto* spectrum = d.m_meterRecipient->findChild<TSpectroscopePane*>();
  ASSERT_NE(spectrum, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spectrum->IsLayoutComputed(); }, 60000))
      << "laid out in the window";
  Feed(manager, SoxSine("-6dB", 9600, rate));
  manager.Tick(1);
  TSpectroscope::TBands const& levels = spectrum->GetSpectroscope().GetLevels(0);
  int loudest = 0;
  for (int j = 1; j < TSpectroscope::kBands; ++j)
    if (levels[size_t(j)] > levels[size_t(loudest)])
      loudest = j;
  EXPECT_NEAR(TSpectroscope::BandCentre(loudest), 1000.0, 100.0);
  Screenshot(d, "RecordMetersSpectroscope.png");

  // The 3D analysis of a two-tone file matches numpy, turns and analyses a new range.
  QTemporaryDir folder;
  QString const file =
      Sox(folder, "two.wav",
          {"-r", "44100", "-c", "2", "-b", "16", "synth", "3", "sine", "1000", "sine", "5000"});
  std::unique_ptr<TWave> document = OpenDocument(file);
  ASSERT_TRUE(document);
  TSpectrum3dSetting const savedSetting = Spectrum3dSetting();
  Spectrum3dSetting() = TSpectrum3dSetting();
  QPointer<TSpectrum3dView> view = ShowSpectrum3dAnalysis(&d, document.get());
  ASSERT_TRUE(view);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  // The window draws the analysis of the setting's range, and that analysis is numpy's.
  TSpectrum3dAnalysis direct;
  direct.lowFrequency = Spectrum3dSetting().frequencies.low;
  direct.highFrequency = Spectrum3dSetting().frequencies.high;
  direct.logarithmic = Spectrum3dSetting().frequencies.logarithmic;
  ASSERT_TRUE(RunSpectrum3dAnalysis(direct, nullptr, document.get()));
  ExpectHeightsAsNumpy(direct, NumpyHeights(file, true));
  QImage const unturned = Spectrum3dMesh(*view);
  EXPECT_EQ(unturned, Spectrum3dMeshOf(direct, *view));
  auto* const wheel = view->findChild<QtThumbWheel*>();
  ASSERT_NE(wheel, nullptr);
  QPoint const start = wheel->rect().center();
  QTest::mousePress(wheel, Qt::LeftButton, {}, start);
  // The wheel turns one degree per three pixels.
  QMouseEvent drag(QEvent::MouseMove, start + QPoint(75, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(wheel, &drag);
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, start + QPoint(75, 0));
  EXPECT_EQ(Spectrum3dSetting().angle, 55) << "dragged 75 pixels";
  EXPECT_NE(Spectrum3dMesh(*view), unturned) << "the mesh turned";
  Screenshot(*view, "Spectrum3dView.png");
  ChooseBottomFrequency(*view, 20, 200);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return view->findChild<QPushButton*>()->text() == "200 Hz - 20000 Hz"; }, 60000));
  QImage const heights = Spectrum3dMesh(*view);
  Spectrum3dSetting().frequencies.low = 20;
  TCancelAllProgress cancel;
  TScopedProgressBar::InstallDisplay(&cancel);
  ChooseBottomFrequency(*view, 20, 200);
  TScopedProgressBar::InstallDisplay(nullptr);
  EXPECT_EQ(Spectrum3dMesh(*view), heights) << "a cancel keeps the mesh";

  // The settings survive a restart: written at quit, read at the next start.
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "FftFreq3D");
    WriteSpectrum3dSetting(out);
  }
  view->close();
  TSpectrum3dSetting const before = Spectrum3dSetting();
  Spectrum3dSetting() = TSpectrum3dSetting();
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  {
    TTaggedInputStream::TScopedGroup const group(in, "FftFreq3D");
    ReadSpectrum3dSetting(in);
  }
  EXPECT_EQ(Spectrum3dSetting().frequencies, before.frequencies);
  EXPECT_EQ(Spectrum3dSetting().angle, 55);
  Spectrum3dSetting() = savedSetting;

  document.reset();
  g_mainThreadVitalMessageManager.ExecuteAll();
  DeleteAudioFilesMarkedForDeletion();
  d.Shutdown();
  dialog.reset();
  SetRecordWindowRecorderFactory(nullptr);
  MeterTransportHooks() = savedHooks;
}
