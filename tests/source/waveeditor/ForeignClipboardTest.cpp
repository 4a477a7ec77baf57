// Another program's clipboard on a real X display (run by ForeignClipboardOnXvfb): a region that
// xclip offers becomes the audio clipboard and pastes as its range; a web link leaves the user's
// clipboard alone; the text this program writes is never read back as a range. Skipped elsewhere.
#include "source/audiofile/FioPlugins.h"
#include "source/documents/AudioClipboard.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/support/EditFixture.h"
#include "support/ProcessUntil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace
{
class ForeignClipboardOnXvfb : public EditFixture
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X display";
    BuildOpenableExtensions();
  }
  void TearDown() override
  {
    // Taking the clipboard back ends xclip.
    QGuiApplication::clipboard()->setText(QStringLiteral("done"));
    EditFixture::TearDown();
  }
  // xclip owns the clipboard with the text of the type.
  void Offer(QByteArray const& text, QString const& type)
  {
    EXPECT_TRUE(RunTool("xclip", {"-selection", "clipboard", "-t", type}, text).Ok());
    ASSERT_TRUE(ProcessUntil(
        [&]
        {
          QMimeData const* data = QGuiApplication::clipboard()->mimeData();
          return data && data->data(type) == text;
        }));
  }
};
} // namespace

TEST_F(ForeignClipboardOnXvfb, AForeignRegionPastesAsItsRange)
{
  QString const file = StereoSource(5000, "foreign.wav");
  TPlanar const samples = FileSamples(file);
  Offer(QString("<?xml version=\"1.0\"?>\n<vst-xml "
                "version=\"1.1\"><region><filename>%1</filename><start>1000</start>"
                "<end>1999</end></region><sourceApp>Other</sourceApp></vst-xml>")
            .arg(file)
            .toUtf8(),
        "text/plain");
  RefreshSystemClipboardAudio();
  EXPECT_TRUE(SystemClipboardHasAudio());
  ASSERT_TRUE(EnsureAudioClipboard());
  ASSERT_TRUE(g_audioClipboard);
  EXPECT_EQ(g_audioClipboard->GetLength(), 1000);

  m_documents.push_back(OpenDocument(StereoSource(3000, "target.wav")));
  TWave& target = *m_documents.back();
  target.SetCursorPosition(3, 0, false, false, false);
  PasteMultipleCopies(target, 0, 1);
  TPlanar const pasted = DocumentSamples(target);
  ASSERT_EQ(pasted[0].size(), 4000u);
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(std::equal(pasted[size_t(c)].begin(), pasted[size_t(c)].begin() + 1000,
                           samples[size_t(c)].begin() + 1000))
        << c;
}

TEST_F(ForeignClipboardOnXvfb, ALinkOrOurOwnTextLeavesTheClipboard)
{
  m_documents.push_back(OpenDocument(StereoSource(1000, "mine.wav")));
  TWave& mine = *m_documents.back();
  mine.SelectRange(0, 99, 3, false, false);
  CopyAudio(mine);
  TWave* const clipboard = g_audioClipboard;
  ASSERT_TRUE(clipboard);
  // Our own copy offered the region as text; it is not read back.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("<sourceApp>Varnelo</sourceApp>"));
  RefreshSystemClipboardAudio();
  EXPECT_FALSE(SystemClipboardHasAudio());
  EXPECT_EQ(g_audioClipboard, clipboard);

  Offer("https://example.org/page\n", "text/uri-list");
  RefreshSystemClipboardAudio();
  EXPECT_TRUE(SystemClipboardHasAudio());
  EXPECT_EQ(g_audioClipboard, clipboard);
}
