// The meta-data editor built over a block with every kind (INFO, bext with loudness, iXML, axml, cart,
// MD5, ID3v1, an ID3v2 tag of 40 text frames and one 1 MB picture, the options) and destroyed again,
// against a bare QDialog with a QTabWidget of nine pages holding as many plain widgets as the editor's
// form has with every page made, in interleaved rounds (100 by default, VARNELO_BENCH_ROUNDS times 20),
// offscreen. The editor makes the page it opens on; the others wait until they are shown. Reports the
// medians, the editor's p99 and the ratio of the medians (goal: at most 3, p99 under 300 ms) with the
// machine's load, the median of the editor's forms alone (the frame and every page, built by uic, nothing set
// up or loaded) and that of the editor with every page made.
#include "bench/support/BenchStatistics.h"
#include "bench/support/OffscreenApplication.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTabWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// A PNG of noise of about 1 MB, so the picture is decoded as a real one is.
QByteArray NoisePicture()
{
  QImage image(600, 580, QImage::Format_RGB32);
  uint32_t x = 12345;
  for (int y = 0; y < image.height(); ++y)
    for (int i = 0; i < image.width(); ++i)
    {
      x = x * 1103515245u + 12345u;
      image.setPixel(i, y, x >> 8);
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray const& BenchBlock()
{
  static QByteArray const block = []
  {
    QMap<QByteArray, QByteArray> info;
    for (QByteArray const& id : InfoChunkFieldOrder())
      info.insert(id, "The value of " + id);
    QByteArray out = MakeMetaDataChunk(BuildInfoList(info), "LIST", "INFO");
    TBextRecord record;
    DefaultBextRecord(record);
    CopyToFixedField(QByteArray("A take"), record.Description(), 256);
    CopyToFixedField(QByteArray("2026-12-30"), record.OriginationDate(), 10);
    CopyToFixedField(QByteArray("10:11:12"), record.OriginationTime(), 8);
    for (int i = 0; i < 5; ++i)
      record.SetLoudness(i, int16_t(-2000 + 100 * i));
    out += MakeMetaDataChunk(MakeBextData(record, "A=PCM,F=48000,W=24,M=stereo\r\n"), "bext");
    out += MakeMetaDataChunk(QByteArray(16, '\x5a'), "MD5 ");
    out += MakeMetaDataChunk("<BWFXML><PROJECT>p</PROJECT><USER>u</USER></BWFXML>", "iXML");
    out += MakeMetaDataChunk("<axml/>", "axml");
    TCartChunk cart;
    CopyToFixedField(QByteArray("Cart title"), cart.Field(TCartChunk::kTitle), 64);
    out += MakeMetaDataChunk(MakeCartData(cart, "Tags"), "cart");
    TId3v2Tag tag;
    for (int i = 0; i < 40; ++i)
      tag.knownFrames.insert("TXXX",
                             BuildId3FrameBody("TXXX", QStringLiteral("field %1").arg(i),
                                               QStringLiteral("value of the field number %1").arg(i)));
    tag.pictures.append(BuildId3PictureBody("image/png", 3, QStringLiteral("front"), NoisePicture()));
    out += MakeMetaDataChunk(SerialiseId3v2Tag(tag), "id3 ");
    TId3v1Tag v1;
    out += MakeMetaDataChunk(QByteArray(v1.bytes, TId3v1Tag::kSize), "id31");
    TMetaDataOptions options;
    options.Set(TMetaDataOptions::EMd5, true);
    out += MakeMetaDataChunk(options.ToByteArray(), "$mp$");
    return out;
  }();
  return block;
}

int OpenEditor(TAudioFileFormatConfig& config, bool everyPage = false)
{
  QByteArray block = BenchBlock();
  TMetaDataOptions options;
  TRiffMetaDataDialog dialog(nullptr, &config, &block, MetaDataPageSet, false, &options, 48000, nullptr);
  if (everyPage)
    dialog.EnsurePagesBuilt();
  return int(dialog.findChildren<QWidget*>().size());
}

// The editor's forms alone, the frame with every page, without set-up or any loading: where the time goes.
struct TEditorForms : Ui::WaveAttributes,
                      Ui::WaveAttributesRiffPage,
                      Ui::WaveAttributesBwfPage,
                      Ui::WaveAttributesIXmlPage,
                      Ui::WaveAttributesAXmlPage,
                      Ui::WaveAttributesCartPage,
                      Ui::WaveAttributesExtraPage,
                      Ui::WaveAttributesId3Page
{
};

int OpenFormOnly()
{
  QDialog dialog;
  TEditorForms form;
  form.Ui::WaveAttributes::setupUi(&dialog);
  form.Ui::WaveAttributesRiffPage::setupUi(form.m_riffTab);
  form.Ui::WaveAttributesBwfPage::setupUi(form.m_bwfTab);
  form.Ui::WaveAttributesIXmlPage::setupUi(form.m_iXmlTab);
  form.Ui::WaveAttributesAXmlPage::setupUi(form.m_aXmlTab);
  form.Ui::WaveAttributesCartPage::setupUi(form.m_cartTab);
  form.Ui::WaveAttributesExtraPage::setupUi(form.m_extraTab);
  form.Ui::WaveAttributesId3Page::setupUi(form.m_id3Tab);
  return int(dialog.findChildren<QWidget*>().size());
}

int OpenReference(int widgets)
{
  QDialog dialog;
  auto* const layout = new QVBoxLayout(&dialog);
  auto* const tabs = new QTabWidget(&dialog);
  layout->addWidget(tabs);
  for (int page = 0; page < 9; ++page)
  {
    auto* const widget = new QWidget;
    auto* const pageLayout = new QVBoxLayout(widget);
    for (int i = page; i < widgets; i += 9)
      pageLayout->addWidget(new QWidget(widget));
    tabs->addTab(widget, QStringLiteral("Page %1").arg(page));
  }
  return int(dialog.findChildren<QWidget*>().size());
}

void BM_MetaDataEditorAgainstBareDialog(benchmark::State& state)
{
  EnsureOffscreenApplication();
  char const* value = std::getenv("VARNELO_BENCH_ROUNDS");
  int const rounds = value && std::atoi(value) > 0 ? 20 * std::atoi(value) : 100;
  TAudioFileFormatConfig config;
  BenchBlock();
  OpenEditor(config); // warms up the one-time tables
  // Counted on the whole form, not on the editor: an editor that makes a page only when it is first
  // shown is still measured against a bare dialog of every page's widgets.
  int const widgets = OpenFormOnly();
  std::vector<double> ours, reference, formOnly, everyPage;
  int64_t sink = 0;
  for (auto _ : state)
  {
    ours.clear(), reference.clear(), formOnly.clear(), everyPage.clear();
    for (int round = 0; round < rounds; ++round)
    {
      QElapsedTimer timer;
      timer.start();
      sink += OpenEditor(config);
      ours.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      sink += OpenReference(widgets);
      reference.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      sink += OpenFormOnly();
      formOnly.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      sink += OpenEditor(config, true);
      everyPage.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  }
  benchmark::DoNotOptimize(sink);
  double const oursMedian = bench::Median(ours), referenceMedian = bench::Median(reference);
  state.counters["widgets"] = widgets;
  state.counters["editor_ms"] = oursMedian;
  state.counters["editor_p99_ms"] = bench::Percentile(ours, 0.99);
  state.counters["bare_dialog_ms"] = referenceMedian;
  state.counters["form_only_ms"] = bench::Median(formOnly);
  state.counters["editor_every_page_ms"] = bench::Median(everyPage);
  state.counters["ratio"] = oursMedian / referenceMedian;
  state.counters["load"] = bench::Load();
}
} // namespace

BENCHMARK(BM_MetaDataEditorAgainstBareDialog)->Iterations(1)->Unit(benchmark::kMillisecond);
