// TSceneTabBarStyle: the look of a pane's display-type tabs: flat tabs drawn from the framework's
// five-state picture "Tab/wave_scene_selector" (hovered, normal, selected in an active window,
// selected in an inactive one, selected and hovered or pressed), no tab bar base, centred texts in
// the file tabs' colours. One instance serves every pane. Main thread only.
#pragma once

#include <QProxyStyle>

class TSceneTabBarStyle : public QProxyStyle
{
  Q_OBJECT

public:
  TSceneTabBarStyle();

  int pixelMetric(PixelMetric metric, QStyleOption const* option, QWidget const* widget) const override;
  void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                     QWidget const* widget) const override;
  void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                   QWidget const* widget) const override;
  QRect subElementRect(SubElement element, QStyleOption const* option, QWidget const* widget) const override;

  // Which of the picture's five states a tab of the option shows.
  static int TabState(QStyleOption const& option);
};

// The process-wide instance, made on first use and deleted when the application ends.
TSceneTabBarStyle* GetSceneTabBarStyle();
