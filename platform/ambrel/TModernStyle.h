// TModernStyle: the framework's widget style, on which views build their own proxies: Qt's Fusion
// style drawing in the active theme's palette. Main thread only.
#pragma once

#include <QProxyStyle>

class TModernStyle : public QProxyStyle
{
  Q_OBJECT

public:
  TModernStyle();
};
