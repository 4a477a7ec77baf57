/*
 * Turns the arrangement of docks and control windows into a preset and back. Capture reads the
 * live windows into a layout, EncodeState packs it into a versioned binary block, and WriteState
 * puts that block into the tagged stream; reading goes the reverse way and validates the block
 * before anything is replaced. ApplyGeneralWindowLayout then rearranges the live window from the
 * layout. Its steps depend on their order: docks are placed in the main window first, and the
 * control windows are filled and shown or hidden last.
 */
#include "platform/ambrel/TWindowLayoutConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TWindowManager.h"

#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QMainWindow>

#include <memory>

char const TWindowLayoutConfig::kRootName[] = "WindowLayout4";

namespace
{
quint32 const kStateMagic = 0x574c5934; // "WLY4"
quint16 const kStateVersion = 1;
// Far more than any window has; a count beyond it is damage.
qint32 const kMaxWindows = 256;
int const kMaxControlWindowName = 256;

bool IsDockArea(int area)
{
  return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea || area == Qt::TopDockWidgetArea ||
         area == Qt::BottomDockWidgetArea;
}
} // namespace

bool TWindowLayoutEntry::operator==(TWindowLayoutEntry const& other) const
{
  return name == other.name && area == other.area && floating == other.floating &&
         geometry == other.geometry && controlWindow == other.controlWindow && tabbedWith == other.tabbedWith;
}

bool TWindowLayout::operator==(TWindowLayout const& other) const
{
  return mainWindowState == other.mainWindowState && windows == other.windows &&
         controlWindowNames == other.controlWindowNames &&
         controlWindowsVisible == other.controlWindowsVisible;
}

TWindowLayoutConfig::TWindowLayoutConfig()
    : TAbstractPreset("WindowLayout", "Presets/WindowLayout", true, kRootName)
{
}

int TWindowLayoutConfig::Compare(TAbstractPreset const& other) const
{
  // Tells equal from different and gives no ordering: a preset of another type also yields 1.
  auto const* const layout = dynamic_cast<TWindowLayoutConfig const*>(&other);
  return layout && layout->m_layout == m_layout ? 0 : 1;
}

TAbstractPreset* TWindowLayoutConfig::Clone() const
{
  return new TWindowLayoutConfig(*this);
}

TAbstractPreset* TWindowLayoutConfig::CreateDefault() const
{
  return new TWindowLayoutConfig;
}

QByteArray TWindowLayoutConfig::EncodeState(TWindowLayout const& layout)
{
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The stream version is pinned so that the bytes do not depend on the Qt in use. DecodeState
  // reads the same fields in the same order, so a change to the format has to be made in both,
  // with a new kStateVersion.
  out.setVersion(QDataStream::Qt_5_15);
  out << kStateMagic << kStateVersion << layout.mainWindowState << qint32(layout.windows.size());
  for (TWindowLayoutEntry const& entry : layout.windows)
    out << entry.name << qint32(entry.area) << entry.floating << entry.geometry << qint32(entry.controlWindow)
        << entry.tabbedWith;
  out << qint32(layout.controlWindowNames.size());
  for (QString const& name : layout.controlWindowNames)
    out << name;
  out << qint32(layout.controlWindowsVisible);
  return bytes;
}

bool TWindowLayoutConfig::DecodeState(QByteArray const& bytes, TWindowLayout& layout)
{
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_5_15);
  quint32 magic = 0;
  quint16 version = 0;
  // Everything is read into a local layout, and the caller's one is assigned after the last check,
  // so a refusal halfway leaves it untouched.
  TWindowLayout read;
  qint32 count = 0;
  in >> magic >> version >> read.mainWindowState >> count;
  if (in.status() != QDataStream::Ok || magic != kStateMagic || version != kStateVersion || count < 0 ||
      count > kMaxWindows)
    return false;
  for (qint32 i = 0; i < count; ++i)
  {
    TWindowLayoutEntry entry;
    qint32 area = 0;
    qint32 control = -1;
    in >> entry.name >> area >> entry.floating >> entry.geometry >> control >> entry.tabbedWith;
    // The area must be exactly one of the four dock sides; 0 or a combination is refused. With
    // four control windows, control may be -1 (none) to 3. The tabbedWith name is not checked
    // here, because applying a layout falls back to the area when that dock is not found.
    if (in.status() != QDataStream::Ok || entry.name.isEmpty() || !IsDockArea(area) || control < -1 ||
        control >= TWindowManager::kControlWindows)
      return false;
    entry.area = area;
    entry.controlWindow = control;
    read.windows << entry;
  }
  qint32 names = 0;
  in >> names;
  // Fewer names than control windows are accepted; SetControlWindowNames then leaves the remaining
  // ones as they are.
  if (in.status() != QDataStream::Ok || names < 0 || names > TWindowManager::kControlWindows)
    return false;
  for (qint32 i = 0; i < names; ++i)
  {
    QString name;
    in >> name;
    if (in.status() != QDataStream::Ok || name.size() > kMaxControlWindowName)
      return false;
    read.controlWindowNames << name;
  }
  qint32 visible = 0;
  in >> visible;
  // Bytes left over after the last field count as damage too. With four control windows the mask
  // must be below 1 << 4 = 16, so 0 to 15 pass.
  if (in.status() != QDataStream::Ok || !in.atEnd() || visible < 0 ||
      visible >= (1 << TWindowManager::kControlWindows))
    return false;
  read.controlWindowsVisible = visible;
  layout = read;
  return true;
}

void TWindowLayoutConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteBaseState(stream);
  QByteArray const state = EncodeState(m_layout);
  stream.SetBinary(state.constData(), state.size(), "sta");
}

bool TWindowLayoutConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  if (stream.GetBinarySize("sta") <= 0)
    return false;
  TWindowLayout layout;
  // Decoding comes before RestoreBaseState, so a damaged block is refused while both the base part
  // and the layout are still unchanged.
  if (!DecodeState(stream.GetBinary(QByteArray(), "sta"), layout))
    return false;
  RestoreBaseState(stream);
  m_layout = layout;
  return true;
}

QByteArray TWindowLayoutConfig::ToBytes() const
{
  try
  {
    TTaggedOutputStream stream(ETaggedMode, kRootName, EAutoDeleteItems);
    WriteState(stream, 0, kFileSection, 0);
    return stream.GetAsByteArray();
  }
  catch (TException const&)
  {
    // A failed write gives an empty array, which FromBytes refuses.
    return QByteArray();
  }
}

bool TWindowLayoutConfig::FromBytes(QByteArray const& bytes)
{
  if (bytes.isEmpty())
    return false;
  try
  {
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, EAutoDeleteItems, ENoException);
    if (!stream.HasData() || !stream.IsValid() || QByteArray(stream.m_rootName.c_str()) != kRootName)
      return false;
    // A damaged stream must leave this preset as it was.
    TWindowLayoutConfig probe;
    if (!probe.RestoreState(stream, 0, kFileSection, 0))
      return false;
    // The layout alone is taken over; the base state that the probe read is dropped with it.
    m_layout = probe.m_layout;
    return true;
  }
  catch (TException const&)
  {
    return false;
  }
}

bool TWindowLayoutConfig::LoadFile(QString const& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return FromBytes(file.readAll());
}

void TWindowLayoutConfig::Capture(TAppMainWindow const& window)
{
  TWindowManager& manager = window.GetWindowManager();
  TWindowLayout layout;
  layout.mainWindowState = const_cast<TAppMainWindow&>(window).saveState();
  for (QByteArray const& name : manager.GetDockedNames())
  {
    if (!manager.IsPanelOpen(name))
      continue;
    QDockWidget* const dock = manager.DockOf(name, false);
    TWindowLayoutEntry entry;
    entry.name = name;
    entry.controlWindow = manager.ControlWindowOf(name);
    QMainWindow const* const host =
        entry.controlWindow >= 0 ? manager.GetControlWindow(entry.controlWindow) : &window;
    entry.area = host->dockWidgetArea(dock);
    // A dock that the host has in no area reports none. DecodeState would refuse the whole layout
    // for such an entry, so the right side stands in.
    if (!IsDockArea(entry.area))
      entry.area = Qt::RightDockWidgetArea;
    entry.floating = dock->isFloating();
    entry.geometry = dock->geometry();
    // A dock refers only to entries captured before it, because applying goes through the list in
    // order and needs the partner placed first. With A, B and C in one tab group, A has no
    // partner, B names A, and C names whichever of A and B tabifiedDockWidgets lists first.
    for (QDockWidget* const other : host->tabifiedDockWidgets(dock))
      for (TWindowLayoutEntry const& earlier : qAsConst(layout.windows))
        if (entry.tabbedWith.isEmpty() && other->objectName().toUtf8() == earlier.name)
          entry.tabbedWith = earlier.name;
    layout.windows << entry;
  }
  layout.controlWindowNames = manager.GetControlWindowNames();
  for (int i = 0; i < TWindowManager::kControlWindows; ++i)
    if (manager.IsControlWindowVisible(i))
      layout.controlWindowsVisible |= 1 << i;
  m_layout = layout;
}

// Rearranges the live window to match the layout. Panels the layout does not name are closed, the
// named ones are placed, the main window's saved state is laid over them, and the control windows
// follow. The last parameter is not used: factory presets take the same path.
void ApplyGeneralWindowLayout(TAppMainWindow& window, TWindowLayoutConfig const& config, bool)
{
  TWindowManager& manager = window.GetWindowManager();
  TWindowLayout const& layout = config.GetLayout();
  TScopedInitEnd_RestoreWindowLayout const restoring(true);
  // The pointers refer into the layout's own list, which stays unchanged while this function runs.
  QHash<QByteArray, TWindowLayoutEntry const*> wanted;
  for (TWindowLayoutEntry const& entry : layout.windows)
    wanted.insert(entry.name, &entry);
  for (QByteArray const& name : manager.GetDockedNames())
    if (!wanted.contains(name))
    {
      // Moved back to the main window before closing; otherwise a later reveal would bring up the
      // control window along with the panel.
      if (manager.ControlWindowOf(name) >= 0)
        manager.MovePanelToControlWindow(name, -1);
      manager.ClosePanel(name);
    }

  QList<QDockWidget*> tabFronts;
  for (TWindowLayoutEntry const& entry : layout.windows)
  {
    QDockWidget* const dock = manager.DockOf(entry.name, true);
    if (!dock)
      continue;
    // Out of a control window first; the ones that belong in one go there at the end.
    if (manager.ControlWindowOf(entry.name) >= 0)
      manager.MovePanelToControlWindow(entry.name, -1);
    if (entry.controlWindow >= 0 && entry.controlWindow < TWindowManager::kControlWindows)
      continue;
    if (entry.floating)
    {
      dock->setFloating(true);
      if (entry.geometry.isValid())
        dock->setGeometry(entry.geometry);
    }
    else
    {
      dock->setFloating(false);
      QDockWidget* const host =
          entry.tabbedWith.isEmpty() ? nullptr : manager.DockOf(entry.tabbedWith, false);
      // A partner that is absent, floating or the dock itself cannot take a tab, so the dock goes
      // to its saved area instead.
      if (host && host != dock && !host->isFloating())
      {
        window.tabifyDockWidget(host, dock);
        if (!tabFronts.contains(host))
          tabFronts << host;
      }
      else
        window.addDockWidget(Qt::DockWidgetArea(entry.area), dock);
    }
  }
  // The saved arrangement of the main window itself: sizes, tab order, the front tabs. It places only
  // the docks that exist: the closed ones get theirs too, so that they come back where they were.
  if (!layout.mainWindowState.isEmpty())
  {
    for (QByteArray const& name : manager.GetRegisteredNames())
      manager.DockOf(name, true);
    window.restoreState(layout.mainWindowState);
  }
  // Revealing marks each panel open and shows it, but also raises it, so the last one revealed in
  // a tab group ends up in front. The next step corrects that. Panels meant for a control window
  // are still in the main window here, so no control window is brought up yet.
  for (TWindowLayoutEntry const& entry : layout.windows)
    if (manager.DockOf(entry.name, false))
      manager.RevealToolPanel(entry.name, false);
  // Without a saved state, the dock that the others were tabbed onto comes to the front. With one,
  // the state is restored a second time to undo the effect of the raising on the front tabs.
  if (layout.mainWindowState.isEmpty())
    for (QDockWidget* const front : qAsConst(tabFronts))
      front->raise();
  else
    window.restoreState(layout.mainWindowState);
  for (TWindowLayoutEntry const& entry : layout.windows)
    if (entry.controlWindow >= 0 && entry.controlWindow < TWindowManager::kControlWindows)
      manager.MovePanelToControlWindow(entry.name, entry.controlWindow);
  if (!layout.controlWindowNames.isEmpty())
    manager.SetControlWindowNames(layout.controlWindowNames);
  // Runs after the moves because MovePanelToControlWindow shows the window it fills; one whose bit
  // is clear is hidden again here. A mask of 5 shows windows 0 and 2 and hides the rest.
  for (int i = 0; i < TWindowManager::kControlWindows; ++i)
    manager.SetControlWindowVisible(i, (layout.controlWindowsVisible & (1 << i)) != 0);
}
