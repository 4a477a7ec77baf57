#include "source/vst/ui/TPluginViewWidget.h"

#include "core/text/TStringEx.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/workspace/NativeViews.h"

#include <QLoggingCategory>
#include <QResizeEvent>

#include <cstdint>

TPluginViewWidget::TPluginViewWidget(QWidget* parent, int viewMode) : QWidget(parent), m_viewMode(viewMode)
{
  if (viewMode == 0)
  {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }
  // A plug-in's view is a child window of this one, drawn by the plug-in on its own connection.
  if (viewMode != 2)
    setAttribute(Qt::WA_NativeWindow);
}

TPluginViewWidget::~TPluginViewWidget() = default;

void TPluginViewWidget::SetStoredSize(QSize const& size)
{
  m_storedSize = size;
  updateGeometry();
}

QSize TPluginViewWidget::sizeHint() const
{
  if (m_storedSize.width() >= 0 && m_storedSize.height() >= 0)
    return m_storedSize;
  QSize const hint = QWidget::sizeHint();
  qCInfo(LogPluginUi, "sizeHint (%d, %d)", hint.width(), hint.height());
  return hint;
}

void TPluginViewWidget::resizeEvent(QResizeEvent* event)
{
  qCInfo(LogPluginUi, "TPluginViewWidget::resizeEvent-1 (%d, %d) -> (%d, %d) / (%d, %d)",
         event->oldSize().width(), event->oldSize().height(), event->size().width(), event->size().height(),
         width(), height());
  QWidget::resizeEvent(event);
  qCInfo(LogPluginUi, "TPluginViewWidget::resizeEvent-2 (%d, %d) -> (%d, %d) / (%d, %d)",
         event->oldSize().width(), event->oldSize().height(), event->size().width(), event->size().height(),
         width(), height());
}

void TPluginViewWidget::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // Queued, so that it runs once the show is done; a widget gone by then is not called.
  CallSlotAsync(this, "_LateRedraw");
}

void TPluginViewWidget::_LateRedraw()
{
  // A first diagnostic code of "Waves" turns the redraw off.
  if (!m_nativeView || g_diagCode1 == QLatin1String("Waves"))
    return;
  auto* const window = qobject_cast<TPluginWindow*>(this->window());
  TPluginUi* const editor = window ? window->GetEditor() : nullptr;
  if (!editor || !editor->GetVst3Plugin() ||
      editor->GetVendorName().compare(QLatin1String("Waves"), Qt::CaseInsensitive) != 0)
    return;
  ReattachSingleSubview(reinterpret_cast<void*>(m_nativeView->winId()));
}
