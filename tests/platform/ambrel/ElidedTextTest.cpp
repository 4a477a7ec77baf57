// A button whose text is kept within its room: a text too long is cut with "…" and the whole text is
// its tooltip, the button's own tooltip back when the text fits again; it follows the button's width
// and the text its action gives it.
#include "platform/ambrel/ElidedText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{
QChar const kEllipsis(0x2026);
QString const kLong = QStringLiteral("Remove Non-Existing Files from the List of Recent Files");
} // namespace

TEST(ElidedText, ButtonTextFollowsTheWidthItsRowGivesIt)
{
  // A row of a page its parent makes narrower than the row asks, as a backstage page is.
  QWidget page;
  auto* const row = new QWidget(&page);
  auto* const layout = new QHBoxLayout(row);
  auto* const button = new QPushButton(kLong, row);
  button->setToolTip(QStringLiteral("Cleans the list."));
  layout->addWidget(button);
  layout->addStretch(1);
  int const whole = button->sizeHint().width();
  page.resize(2 * whole, 60);
  page.show();
  ElidedText::FitButtonText(button);

  struct TCase
  {
    int width;
    bool cut;
  };
  for (TCase const step :
       {TCase{whole / 3, true}, TCase{whole + 40, false}, TCase{whole / 2, true}, TCase{2 * whole, false}})
  {
    SCOPED_TRACE(step.width);
    row->setGeometry(0, 0, step.width, 40);
    // The layout's own requests, posted by the change of the text.
    for (int i = 0; i < 4; ++i)
      QCoreApplication::sendPostedEvents();
    EXPECT_LE(button->width(), step.width);
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width())
        << button->text().toStdString();
    if (step.cut)
    {
      EXPECT_TRUE(button->text().endsWith(kEllipsis)) << button->text().toStdString();
      EXPECT_TRUE(kLong.startsWith(button->text().chopped(1)));
      EXPECT_TRUE(button->toolTip().contains(kLong)) << button->toolTip().toStdString();
      EXPECT_TRUE(button->toolTip().contains("Cleans the list.")) << button->toolTip().toStdString();
    }
    else
    {
      EXPECT_EQ(button->text(), kLong);
      EXPECT_EQ(button->toolTip(), "Cleans the list.");
    }
  }
}
