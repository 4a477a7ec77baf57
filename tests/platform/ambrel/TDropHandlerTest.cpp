/*
 * Checks that a drop is handled in two passes, the second working on a copy made in the first. A
 * test target hands the event to the handler, which takes the first pass and has the copy
 * delivered to the target later from the event loop; the target then builds a new event from it
 * and goes through the same code again. The tests destroy the source, the document or the target
 * between the passes and look at what the second one sees.
 */
#include "platform/ambrel/TDropHandler.h"
#include "platform/ambrel/TDocMimeData.h"
#include "platform/ambrel/TDocument.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A drop target that runs the second pass the way widgets do: a posted event built from the copy.
class TDropTarget : public QObject
{
  Q_OBJECT

public:
  std::function<void(QDropEvent*)> onDrop;
  int secondPasses = 0;

  // Runs in both passes. Accept answers true in the first, where the drop is only posted, and
  // false for the event rebuilt from the copy, so the code below it is reached in the second pass
  // alone.
  void Drop(QDropEvent* event)
  {
    TDropHandler handler(this, event);
    if (handler.Accept())
      return;
    ++secondPasses;
    if (onDrop)
      onDrop(event);
  }

private slots:
  void _PostedDropEvent(ShMimeData mimeData)
  {
    // The event lives on the stack and takes over the copy, so what onDrop reads from it is valid
    // only during that call.
    TPostedDropEvent event(std::move(mimeData));
    Drop(&event);
  }
};

namespace
{
struct TSourceCase
{
  // Names the case in failure messages. The data that make returns belongs to the caller, and the
  // document flag tells whether the copy must still be a TDocMimeData.
  char const* name;
  std::function<QMimeData*(TDocument*)> make;
  bool document;
};

QImage TestImage()
{
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(QColor(10, 20, 30));
  // One pixel differs from the fill, so that comparing the images checks their content and not
  // just size and colour.
  image.setPixel(1, 1, qRgb(200, 100, 50));
  return image;
}

void FillFormats(QMimeData* data)
{
  data->setText(QStringLiteral("A marker \u00e9"));
  data->setUrls({QUrl::fromLocalFile("/tmp/a b.wav"), QUrl::fromLocalFile("/tmp/c.aif")});
  // The length is given because the data starts with a NUL: 3 control bytes and 5 letters make 8,
  // while a plain C string would end up empty.
  data->setData("application/x-varnelo-range", QByteArray("\0\1\2range", 8));
  data->setImageData(TestImage());
  data->setColorData(QColor(1, 2, 3));
}
} // namespace

// The first pass copies the drop and posts it; the source data and the Qt event are destroyed before
// the second pass, which reads only the copy (ASan reports any read of what is gone).
TEST(TDropHandlerTest, SecondPassReadsACompleteCopyAfterTheSourceIsGone)
{
  TSourceCase const cases[] = {
      {"another program's data", [](TDocument*) { return new QMimeData; }, false},
      {"framework data", [](TDocument*) { return new TMimeData; }, false},
      {"a document's data", [](TDocument* d) { return new TDocMimeData(d, "Wave"); }, true},
  };
  for (TSourceCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TDocument document;
    QMimeData* source = c.make(&document);
    FillFormats(source);
    QStringList const formats = source->formats();
    auto* event =
        new QDropEvent(QPointF(12.5, 7.25), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, source,
                       Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier);
    event->setDropAction(Qt::LinkAction);
    // The expected value is read from the event, since Qt works out the proposed action from the
    // possible actions and the modifiers.
    Qt::DropAction const proposed = event->proposedAction();

    TDropTarget target;
    bool checked = false;
    target.onDrop = [&](QDropEvent* second)
    {
      // Shows that the lambda ran at all: without it the expectations in here could be skipped and
      // the test would still pass.
      checked = true;
      EXPECT_EQ(second->posF(), QPointF(12.5, 7.25));
      EXPECT_EQ(second->possibleActions(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
      EXPECT_EQ(second->proposedAction(), proposed);
      EXPECT_EQ(second->dropAction(), Qt::LinkAction);
      EXPECT_EQ(second->mouseButtons(), Qt::LeftButton | Qt::RightButton);
      EXPECT_EQ(second->keyboardModifiers(), Qt::ShiftModifier | Qt::AltModifier);
      QMimeData const* data = second->mimeData();
      ASSERT_NE(data, nullptr);
      for (QString const& format : formats)
        EXPECT_TRUE(data->hasFormat(format)) << format.toStdString();
      EXPECT_EQ(data->text(), QStringLiteral("A marker \u00e9"));
      EXPECT_EQ(data->urls(),
                QList<QUrl>({QUrl::fromLocalFile("/tmp/a b.wav"), QUrl::fromLocalFile("/tmp/c.aif")}));
      EXPECT_EQ(data->data("application/x-varnelo-range"), QByteArray("\0\1\2range", 8));
      EXPECT_EQ(qvariant_cast<QImage>(data->imageData()), TestImage());
      EXPECT_EQ(qvariant_cast<QColor>(data->colorData()), QColor(1, 2, 3));
      auto const* documentData = qobject_cast<TDocMimeData const*>(data);
      EXPECT_EQ(documentData != nullptr, c.document);
      if (documentData)
      {
        EXPECT_EQ(documentData->Document(), &document);
        EXPECT_EQ(documentData->GetKindName(), QByteArray("Wave"));
        EXPECT_EQ(documentData->GetDocumentId(), document.GetId().toRfc4122());
      }
      second->acceptProposedAction();
    };

    target.Drop(event);
    // The first pass accepts the Qt event at once, before any target code has seen the data; the
    // second needs the event loop, which runs only after both deletes.
    EXPECT_TRUE(event->isAccepted());
    EXPECT_EQ(target.secondPasses, 0);
    delete event;
    delete source;
    QCoreApplication::processEvents();
    EXPECT_EQ(target.secondPasses, 1);
    EXPECT_TRUE(checked);
  }
}

// The copy of a document's drag guards the document: gone before the second pass, it reads null.
TEST(TDropHandlerTest, ADocumentClosedBeforeTheSecondPassReadsAsNone)
{
  auto document = std::make_unique<TDocument>();
  TDocMimeData source(document.get(), "Wave");
  QDropEvent event(QPointF(1, 1), Qt::CopyAction, &source, Qt::LeftButton, Qt::NoModifier);
  TDropTarget target;
  // Starts non-null, so that the null at the end can only come from the second pass.
  TDocument* seen = document.get();
  target.onDrop = [&](QDropEvent* second)
  { seen = qobject_cast<TDocMimeData const*>(second->mimeData())->Document(); };
  target.Drop(&event);
  document.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(target.secondPasses, 1);
  EXPECT_EQ(seen, nullptr);
}

// A target that goes before its second pass drops the drop, and the copy is freed.
TEST(TDropHandlerTest, ATargetGoneBeforeTheSecondPassDropsTheDrop)
{
  QMimeData source;
  source.setText("x");
  QDropEvent event(QPointF(1, 1), Qt::CopyAction, &source, Qt::LeftButton, Qt::NoModifier);
  // A weak pointer watches the copy without keeping it alive. The handler's share ends with the
  // block, and Qt discards events still posted to an object that is destroyed.
  std::weak_ptr<TSharedMimeData const> copy;
  {
    auto target = std::make_unique<TDropTarget>();
    TDropHandler handler(target.get(), &event);
    EXPECT_TRUE(handler.Accept());
    copy = handler.Data();
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(copy.expired());
}

#include "TDropHandlerTest.moc"
