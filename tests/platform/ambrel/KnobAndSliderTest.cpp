// The framework's knob and slider: dragging, keys and the double click that asks for the reset
// value; the style's channel colour on a slider handle; coloured rich text and icon tags.
#include "platform/ambrel/RichTexts.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TKnob.h"
#include "platform/ambrel/TModernStyle.h"
#include "platform/ambrel/TSlider.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

// Sends synthetic mouse and key events to the widgets and draws the slider through the style into
// an image, so no window has to be shown. The knob test is one running sequence in which each step
// starts from the value the last one left: 500, 600 after the drag, 500 after Page Down. Both
// widgets only signal a wish for the reset value and leave setting it to their owner. The text
// tests compare exact markup, escaping included.
TEST(TKnobTest, DragKeysAndResetRequest)
{
  TKnob knob;
  knob.setRange(0, 1000);
  knob.setPageStep(100);
  knob.setValue(500);
  knob.resize(28, 28);
  QSignalSpy resets(&knob, &TKnob::SignalResetRequested);

  // Up and to the right raise the value; the whole range takes 200 pixels.
  QTest::mousePress(&knob, Qt::LeftButton, {}, QPoint(14, 14));
  // Ten pixels right and ten up count as 20 of the 200, so the value rises by 1000 * 20 / 200 =
  // 100. The event carries the left button as held, as a real drag does.
  QMouseEvent move(QEvent::MouseMove, QPoint(24, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&knob, &move);
  EXPECT_TRUE(knob.isSliderDown());
  QTest::mouseRelease(&knob, Qt::LeftButton, {}, QPoint(24, 4));
  EXPECT_EQ(600, knob.value());
  EXPECT_FALSE(knob.isSliderDown());

  QTest::keyClick(&knob, Qt::Key_PageDown);
  EXPECT_EQ(500, knob.value());
  EXPECT_EQ(0, resets.count());
  QTest::mouseDClick(&knob, Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_EQ(1, resets.count());
  // The owner decides what the reset value is.
  EXPECT_EQ(500, knob.value());
}

TEST(TSliderTest, DoubleClickAsksForTheResetValue)
{
  TSlider slider(Qt::Vertical);
  slider.resize(20, 200);
  QSignalSpy resets(&slider, &TSlider::SignalResetValueRequest);
  QTest::mouseDClick(&slider, Qt::LeftButton, {}, QPoint(10, 100));
  EXPECT_EQ(1, resets.count());
  // A right double click must not ask, so the count stays at 1.
  QTest::mouseDClick(&slider, Qt::RightButton, {}, QPoint(10, 100));
  EXPECT_EQ(1, resets.count());
}

TEST(TModernStyleTest, SliderHandleTakesTheChannelColour)
{
  // Declared before the slider so that it outlives it: setStyle() does not take ownership.
  TModernStyle style;
  TSlider slider(Qt::Vertical);
  slider.setStyle(&style);
  slider.resize(24, 200);
  slider.setRange(0, 100);
  slider.setValue(50);
  QColor const color(0xBB, 0x41, 0x41);

  // Draws the slider afresh on white and returns the pixel at the centre of its handle. The option
  // is filled by hand and has to agree with the slider's range and value, since the handle's place
  // is computed from it.
  auto handleCentre = [&](QImage& image)
  {
    image.fill(Qt::white);
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = 50;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_Slider, &option, &painter, &slider);
    painter.end();
    return image.pixelColor(
        style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center());
  };
  QImage image(slider.size(), QImage::Format_ARGB32);
  EXPECT_NE(color, handleCentre(image));
  // The two drawings differ only in this property, so the style must read it from the widget each
  // time it draws.
  slider.setProperty("_ambrel_Color", color);
  EXPECT_EQ(color, handleCentre(image));
}

TEST(RichTextsTest, ColoredTextKeepsThePlainText)
{
  EXPECT_EQ(QStringLiteral("<font color=\"#bb4141\">+3.00</font>"),
            ColoredText(QStringLiteral("+3.00"), QColor(0xBB, 0x41, 0x41)));
  // The text is escaped before the tag goes round it, so markup in the text shows as typed.
  EXPECT_EQ(QStringLiteral("<font color=\"#000080\">a &lt;b&gt; &amp; c</font>"),
            ColoredText(QStringLiteral("a <b> & c"), QColor(0, 0, 0x80)));
  EXPECT_EQ(QStringLiteral("<font color=\"navy\">a &lt;b&gt;</font>"),
            ColoredText(QStringLiteral("a <b>"), QStringLiteral("navy")));
  EXPECT_EQ(QStringLiteral("<b>&lt;i&gt;</b>"), BoldText(QStringLiteral("<i>"), true));
  // Without bold the text is still escaped, because the result is rich text either way.
  EXPECT_EQ(QStringLiteral("&lt;i&gt;"), BoldText(QStringLiteral("<i>"), false));
}

TEST(RichTextsTest, HtmlIconTagNamesTheIconItsSizeAndTheSpacesAfterIt)
{
  // Size 0 leaves out width and height, a negative number of spaces adds none, and the name is
  // escaped inside the attribute.
  struct TCase
  {
    char const* name;
    int size;
    int spaces;
    char const* tag;
  } const cases[] = {
      {"info 16", 0, 2, "<img src=\":/icons/info 16.png\">&nbsp;&nbsp;"},
      {"redo 16", 0, 0, "<img src=\":/icons/redo 16.png\">"},
      {"a&b", 12, -1, "<img src=\":/icons/a&amp;b.png\" width=\"12\" height=\"12\">"},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(QString::fromUtf8(c.tag), HtmlIconTag(QString::fromUtf8(c.name), c.size, c.spaces)) << c.name;
}
