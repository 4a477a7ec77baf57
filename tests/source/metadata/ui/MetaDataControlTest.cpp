// The Meta-data panel over type records built here: the empty view with its "Edit..." button at the
// top left, the described block, and a tall picture that takes at most half the tool window's width.
#include "source/metadata/ui/TMetaDataControl.h"

#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "source/metadata/ui/TPictureLabel.h"

#include <QBuffer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{
QByteArray TitleInfo(QByteArray const& title)
{
  QByteArray data = "INAM";
  QByteArray text = title + '\0';
  if (text.size() % 2)
    text += '\0';
  int const size = title.size() + 1;
  data += char(size & 0xFF);
  data += char((size >> 8) & 0xFF);
  data += QByteArray(2, '\0');
  return data + text;
}

QByteArray PngOf(int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}
} // namespace

TEST(MetaDataControl, AnEmptyViewHasItsButtonTopLeftAndADescribedBlockShowsItsText)
{
  TMetaDataControl panel(nullptr, true);
  panel.resize(500, 200);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  TMetaDataPreview* const preview = panel.findChild<TMetaDataPreview*>();
  QToolButton* const button = preview->GetEditButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Edit...");

  // No document: empty, background shown, the button at the top left and disabled.
  panel.UpdateMetaDataPreview(nullptr, 0);
  EXPECT_TRUE(preview->IsEmpty());
  EXPECT_EQ(preview->viewport()->property("BackgroundDisplayOptions").toInt(), 2);
  EXPECT_EQ(button->pos(), QPoint(4, 4));
  EXPECT_FALSE(button->isEnabled());

  // An untagged Wave file: the same empty view.
  TAudioFileType type(EFileTypeWave, EFileTypeWave);
  panel.UpdateMetaDataPreview(&type, 44100);
  EXPECT_TRUE(preview->IsEmpty());
  EXPECT_EQ(button->pos(), QPoint(4, 4));
  EXPECT_TRUE(panel.GetPixmap().isNull());
  EXPECT_FALSE(panel.findChild<TPictureLabel*>()->isVisible());

  // A title: the text, the button at the bottom right.
  SetMetaDataChunk(TitleInfo("A title"), type.properties.metaData, "LIST", "INFO");
  panel.UpdateMetaDataPreview(&type, 44100);
  EXPECT_FALSE(preview->IsEmpty());
  EXPECT_TRUE(preview->toPlainText().contains("A title")) << preview->toPlainText().toStdString();
  EXPECT_EQ(preview->viewport()->property("BackgroundDisplayOptions").toInt(), 1);
  EXPECT_GT(button->pos().x(), 4);
  EXPECT_GT(button->pos().y(), 4);

  // The embedded form has no button.
  TMetaDataControl embedded(nullptr, false);
  EXPECT_EQ(embedded.findChild<TMetaDataPreview*>()->GetEditButton(), nullptr);
}

TEST(MetaDataControl, ATallPictureTakesAtMostHalfTheToolWindowsWidth)
{
  TMetaDataControl panel(nullptr, true);
  panel.resize(300, 400);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  TAudioFileType type(EFileTypeWave, EFileTypeWave);
  QByteArray const tag =
      WriteId3v2Frames({}, {BuildId3PictureBody("image/png", 3, QString(), PngOf(400, 800))});
  ASSERT_FALSE(tag.isEmpty());
  SetMetaDataChunk(tag, type.properties.metaData, "id3 ");
  panel.UpdateMetaDataPreview(&type, 44100);
  ASSERT_FALSE(panel.GetPixmap().isNull());
  QSize const hint = panel.findChild<TPictureLabel*>()->m_sizeHint;
  // Height: the smaller of 800 and the panel's; width by the aspect ratio, at most half the panel's.
  EXPECT_EQ(hint.height(), std::min(800, panel.height()));
  EXPECT_LE(hint.width(), panel.width() / 2);
  EXPECT_EQ(hint.width(), std::min(hint.height() / 2, panel.width() / 2));
  EXPECT_TRUE(panel.findChild<TPictureLabel*>()->isVisible());
  // With room beside the text, the layout gives the label that size (half the width here).
  panel.resize(600, 400);
  QSize const wide(std::min(800, panel.height()) / 2, std::min(800, panel.height()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel.findChild<TPictureLabel*>()->m_sizeHint == wide; }));
  // Less the panel's frame, which the hint does not count.
  int const frame = 2 * panel.frameWidth();
  TPictureLabel const* const label = panel.findChild<TPictureLabel*>();
  EXPECT_TRUE(QTest::qWaitFor([&] { return label->height() >= wide.height() - frame; }));
  EXPECT_LE(label->height(), wide.height());
  EXPECT_GE(label->width(), wide.width() - frame);
  EXPECT_LE(label->width(), wide.width());
}

TEST(MetaDataControl, ThePanelLinksItsHelpShowsItsIconWhenEmptyAndRearrangesOnRequest)
{
  struct TCase
  {
    bool inToolWindow;
    QPoint preview; // row, column
    QString caption;
  } const cases[] = {{true, {0, 1}, QString()}, {false, {1, 0}, QStringLiteral("Meta-Data")}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.inToolWindow ? "tool window" : "embedded");
    TMetaDataControl panel(nullptr, c.inToolWindow);
    // The tool window's panel makes its view when first shown.
    panel.show();
    EXPECT_TRUE(panel.whatsThis().startsWith("Meta-data window")) << panel.whatsThis().toStdString();
    // No help page is there to open.
    EXPECT_FALSE(panel.whatsThis().contains("href=")) << panel.whatsThis().toStdString();
    ASSERT_NE(panel.findChild<TMetaDataPreview*>(), nullptr);
    QWidget* const viewport = panel.findChild<TMetaDataPreview*>()->viewport();
    EXPECT_EQ(viewport->property("_ambrel_BackgroundIcon").toString(), "label 32");
    // The tab's and the background's pictures exist.
    EXPECT_TRUE(QFile::exists(":/icons/label 12.png"));
    EXPECT_TRUE(QFile::exists(":/icons/label 32.png"));
    EXPECT_EQ(viewport->property("_ambrel_BackgroundIconCaption").toString(), c.caption);

    auto* const layout = qobject_cast<QGridLayout*>(panel.layout());
    ASSERT_TRUE(layout);
    auto placeOf = [layout](QWidget* widget)
    {
      int row = -1, column = -1, rows = 0, columns = 0;
      int const index = layout->indexOf(widget);
      if (index >= 0)
        layout->getItemPosition(index, &row, &column, &rows, &columns);
      return QPoint(row, column);
    };
    EXPECT_EQ(placeOf(panel.findChild<TMetaDataPreview*>()), c.preview);
    EXPECT_EQ(placeOf(panel.findChild<TPictureLabel*>()), QPoint(0, 0));
    panel.ArrangeContent(c.inToolWindow);
    EXPECT_EQ(placeOf(panel.findChild<TMetaDataPreview*>()), c.inToolWindow ? QPoint(1, 0) : QPoint(0, 1));
    EXPECT_EQ(placeOf(panel.findChild<TPictureLabel*>()), QPoint(0, 0));
    EXPECT_EQ(layout->count(), 2);
  }
}
