// The level ruler's scale: the step and the labels of a band, and the label texts of every unit.
#include "source/waveeditor/LevelRulerScale.h"

#include <QChar>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A band from 0 to 300 whose centre line is at 150, at vertical zoom 1.
double LevelAt(int y)
{
  return (150.0 - y) / 150.0;
}
int YAt(double level)
{
  return 150 - int(std::lround(level * 150));
}
} // namespace

TEST(LevelRulerScaleTest, ABandOf300PixelsStepsByAQuarterAndDropsItsLowestLabel)
{
  QVector<TLevelLabel> const labels =
      ComputeLevelScale(ELevelRulerNormalised, 0, 300, 13, 1.0, &LevelAt, &YAt);
  // 13 values from 1.5 to -1.5; the lowest is never drawn.
  ASSERT_EQ(labels.size(), 12);
  EXPECT_DOUBLE_EQ(labels.first().level, 1.5);
  EXPECT_DOUBLE_EQ(labels[1].level - labels[2].level, 0.25);
  EXPECT_DOUBLE_EQ(labels.last().level, -1.25);
  EXPECT_EQ(labels.first().y, YAt(1.5));
  // The centre line reads the legend and 0.
  QVector<TLevelLabel> const percent = ComputeLevelScale(ELevelRulerPercent, 0, 300, 13, 1.0, &LevelAt, &YAt);
  bool centre = false;
  for (TLevelLabel const& label : percent)
    centre = centre || (label.level == 0 && label.text == QStringLiteral("%  0"));
  EXPECT_TRUE(centre);
  // Too small a band has no scale.
  EXPECT_TRUE(ComputeLevelScale(ELevelRulerDecibels, 0, 30, 13, 1.0, &LevelAt, &YAt).isEmpty());
  // A zoom that is not finite or not positive draws nothing rather than looping.
  EXPECT_TRUE(ComputeLevelScale(ELevelRulerDecibels, 0, 300, 13, std::nan(""), &LevelAt, &YAt).isEmpty());
  EXPECT_TRUE(ComputeLevelScale(ELevelRulerDecibels, 0, 300, 13, 0.0, &LevelAt, &YAt).isEmpty());
}

TEST(LevelRulerScaleTest, LabelTextsOfEveryUnit)
{
  QString const minusInfinity = QStringLiteral("-") + QChar(0x221E);
  struct TCase
  {
    int unit;
    int digits;
    double level;
    QString text;
  };
  TCase const cases[] = {
      {ELevelRulerDecibels, 3, 0.0, QStringLiteral("0")},
      {ELevelRulerDecibels, 3, 1e-12, minusInfinity},
      {ELevelRulerDecibels, 3, 1.0, QStringLiteral("0")},
      {ELevelRulerDecibels, 3, 0.5, QStringLiteral("-6.02")},
      {ELevelRulerDecibels, 3, 2.0, QStringLiteral("+6.02")},
      {ELevelRulerPercent, 3, 0.25, QStringLiteral("25")},
      {ELevelRulerNormalised, 3, -0.5, QStringLiteral("-0.5")},
      {ELevelRulerSamples16, 2, 1.0, QStringLiteral("32767")},
      {ELevelRulerSamples16, 2, -1.0, QStringLiteral("-32768")},
      {ELevelRulerSamples24, 2, 1.0, QStringLiteral("8388607")},
      {ELevelRulerSamples16, 2, 0.0001, QStringLiteral("3.3")},
      {7, 2, 0.5, QString()},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.text.toStdString());
    int count = -1;
    EXPECT_EQ(FormatLevelLabel(c.unit, c.digits, 0, &count, c.level), c.text);
    EXPECT_EQ(count, c.text.contains('.') ? c.text.size() - c.text.indexOf('.') - 1 : 0);
  }
  EXPECT_EQ(FormatLevelLabel(ELevelRulerNormalised, 3, 2, nullptr, 0.5), QStringLiteral("0.50"));
}
