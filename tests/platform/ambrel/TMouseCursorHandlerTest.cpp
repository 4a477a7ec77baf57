// The cursor handler sets a widget's cursor only when another one is asked for, and leaves a widget
// that is gone alone.
#include "platform/ambrel/TMouseCursorHandler.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(TMouseCursorHandler, SetsTheCursorOnlyWhenItChanges)
{
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPixmap const pixmap = QPixmap::fromImage(image);
  QCursor const own(pixmap, 3, 4);
  auto widget = std::make_unique<QWidget>();
  TMouseCursorHandler handler(widget.get());
  struct TStep
  {
    QCursor cursor;
    bool changes;
  } const steps[] = {
      {QCursor(Qt::ArrowCursor), true},  {QCursor(Qt::ArrowCursor), false},
      {QCursor(Qt::SplitHCursor), true}, {own, true},
      {QCursor(pixmap, 3, 4), false},    {QCursor(pixmap, 5, 4), true},
  };
  int count = 0;
  for (TStep const& step : steps)
  {
    SCOPED_TRACE(count);
    EXPECT_EQ(handler.SetCursor(step.cursor), step.changes);
    EXPECT_EQ(widget->cursor().shape(), step.cursor.shape());
    ++count;
  }
  widget.reset();
  EXPECT_FALSE(handler.SetCursor(QCursor(Qt::IBeamCursor)));
}
