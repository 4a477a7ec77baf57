// The program's side of the dock system: the tab-panel factory that builds the tool windows the
// program implements (Master Section, Markers, Meta-data, File Browser, Clip List, Notes), and the
// file-tab-group factory whose groups inside the edit area carry the shared document-tab style.
// Main thread only.
#pragma once

#include "platform/ambrel/TWindowManager.h"

#include <QProxyStyle>

class TTabPanelFactory : public ITabPanelFactory
{
public:
  // A document tab ("File") is the edit area's; a registered panel is returned as it is; the six
  // program windows are built and registered; any other name gives null.
  TAbstractTabPanel* CreateTabPanel(TContent const& content, bool* notFound) override;
};

class TFileTabGroupFactory : public ITabGroupFactory
{
public:
  // Inside the edit area: a file tab group with the shared style, whose current tab activates its
  // document; elsewhere the framework's group.
  TTabGroup* CreateTabGroup(TDockSpace* space, QByteArray const& key, QByteArray const& name) override;
};

// The style of the document tab groups: the proxied style with the tab group's two custom metrics.
class TFileTabGroupStyle : public QProxyStyle
{
  Q_OBJECT

public:
  using QProxyStyle::QProxyStyle;

  static constexpr int kMetricTabSpacing = int(QStyle::PM_CustomBase) + 7;
  static constexpr int kMetricTabMargin = int(QStyle::PM_CustomBase) + 8;

  int pixelMetric(PixelMetric metric, QStyleOption const* option = nullptr,
                  QWidget const* widget = nullptr) const override;

  // The one instance, made on first use; null once the process is ending.
  static TFileTabGroupStyle* Instance();
};
