// TWindowLayoutConfig: a window layout preset, the arrangement of the main window and its tool
// windows. Its file is a binary tagged stream with the root "WindowLayout4" whose preset group holds
// under "sta" the main window's own state, each open tool window (name, dock area, floating,
// geometry, control window, the window it is tabbed with) and the names and visibility of the four
// control windows. A damaged "sta" is refused and the preset stays as it was. Main thread only.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QStringList>

class TAppMainWindow;
class TFileName;

struct TWindowLayoutEntry
{
  QByteArray name;
  int area = 0; // a Qt::DockWidgetArea
  bool floating = false;
  QRect geometry;
  int controlWindow = -1; // none
  QByteArray tabbedWith;  // empty when alone

  bool operator==(TWindowLayoutEntry const& other) const;
};

struct TWindowLayout
{
  QByteArray mainWindowState; // QMainWindow::saveState; empty in the built-in layouts
  QList<TWindowLayoutEntry> windows;
  QStringList controlWindowNames;
  int controlWindowsVisible = 0; // bit i: control window i shown

  bool operator==(TWindowLayout const& other) const;
};

class TWindowLayoutConfig : public TAbstractPreset
{
public:
  TWindowLayoutConfig();

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  TWindowLayout const& GetLayout() const { return m_layout; }
  void SetLayout(TWindowLayout const& layout) { m_layout = layout; }

  // The layout of the window as it stands.
  void Capture(TAppMainWindow const& window);
  // The whole file as bytes, and reading such bytes (a resource, a setting): false, unchanged, when
  // they are not a sound layout file.
  QByteArray ToBytes() const;
  bool FromBytes(QByteArray const& bytes);
  // Reads a file or a Qt resource (":/...") through FromBytes.
  bool LoadFile(QString const& path);

  // The "sta" value, and reading one: false, layout unchanged, when it is damaged.
  static QByteArray EncodeState(TWindowLayout const& layout);
  static bool DecodeState(QByteArray const& bytes, TWindowLayout& layout);

  static char const kRootName[];

private:
  TWindowLayout m_layout;
};

// Applies the layout to the window: the tool windows it names open where it says, every other one
// closes (and stays registered); a factory preset applies the same way.
void ApplyGeneralWindowLayout(TAppMainWindow& window, TWindowLayoutConfig const& config, bool factoryPreset);
