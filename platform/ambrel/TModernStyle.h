// TModernStyle: the framework's widget style, on which views build their own proxies: Qt's Fusion
// style drawing in the active theme's palette. A slider with the Qt property "_ambrel_Color" (a
// QColor) gets its handle filled in that colour, so that faders of different channels tell apart.
// Main thread only.
#pragma once

#include <QProxyStyle>

class TModernStyle : public QProxyStyle
{
  Q_OBJECT

public:
  TModernStyle();

  void drawComplexControl(ComplexControl control, QStyleOptionComplex const* option, QPainter* painter,
                          QWidget const* widget = nullptr) const override;
};
