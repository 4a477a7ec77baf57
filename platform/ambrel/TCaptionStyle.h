// TCaptionStyle: the framework's caption look, a bar of text over a gradient of one of the theme's
// caption colours, set on a label (a page's section caption) or as the head entry of a menu.
// Main thread only; the caption belongs to the widget or menu it was set on.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QLabel;
class QMenu;

class TCaptionStyle
{
public:
  // Orientation 0 runs the gradient from left to right, 1 from top to bottom.
  enum EOrientation : int
  {
    kHorizontal = 0,
    kVertical = 1
  };
  // The number of gradient colours; other indices take colour 0.
  static constexpr int kNumGradientColors = 10;

  // Shows the label as a caption with the text (and the icon before it, when not null).
  static void Setup(QLabel* caption, int orientation, QString const& text, QIcon const& icon,
                    int gradientColor);
  // Makes the text the menu's caption, its first entry (not selectable); setting it again replaces
  // the earlier caption.
  static void Setup(QMenu* menu, int orientation, QString const& text, int gradientColor);

  // The caption of a menu set up here, or null.
  static QLabel* MenuCaption(QMenu const* menu);
  static QColor GradientColor(int index);
  // The style sheet a caption of that orientation and colour carries.
  static QString StyleSheet(int orientation, int gradientColor);
};
