/*
 * Replays earlier painting from pixmaps instead of running it again. TPaintCache::Paint compares a
 * byte key of the widget's state with that of the kept pixmap; on a miss it paints directly and
 * queues Refresh, which renders the widget through the same paintEvent, with m_rendering sending
 * that nested call to the real painting. TCachedGroupBox supplies a key from its own properties.
 * TPanelCacheStyle applies the idea to line edit panels, keyed by the style option.
 */
#include "platform/ambrel/PaintCache.h"

#include <QApplication>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace
{
// Adds the value's raw bytes, so T must be a plain type whose equal values have equal bytes. A
// QString holds a pointer to its text and therefore goes into the keys as UTF-8.
template<typename T> void Append(QByteArray& key, T const& value)
{
  key.append(reinterpret_cast<char const*>(&value), int(sizeof(value)));
}
} // namespace

TPaintCache::TPaintCache(QWidget& widget, std::function<QByteArray()> ownKey)
    : m_widget(widget), m_ownKey(std::move(ownKey))
{
}

QByteArray TPaintCache::CurrentKey() const
{
  // An empty own key has to leave before the shared state is added: the result would otherwise
  // never be empty, and the callers could not tell that nothing is to be kept.
  QByteArray key = m_ownKey();
  if (key.isEmpty())
    return key;
  Append(key, m_widget.devicePixelRatioF());
  Append(key, m_widget.size());
  Append(key, m_widget.palette().cacheKey());
  Append(key, reinterpret_cast<quintptr>(m_widget.style()));
  Append(key, int(m_widget.layoutDirection()));
  // One bit for each state: enabled, in an active window and under the mouse, but without focus,
  // gives 1 + 4 + 8 = 13.
  Append(key, quint8(m_widget.isEnabled() | m_widget.hasFocus() << 1 | m_widget.isActiveWindow() << 2 |
                     m_widget.underMouse() << 3));
  key.append(m_widget.font().key().toUtf8());
  return key;
}

void TPaintCache::Paint(QPaintEvent* event, std::function<void(QPaintEvent*)> const& paint)
{
  if (m_rendering)
  {
    // Refresh below: the widget paints itself into the pixmap.
    paint(event);
    return;
  }
  QByteArray const key = CurrentKey();
  if (!key.isEmpty() && !m_pixmap.isNull() && key == m_key)
  {
    QRect const area = event->rect();
    qreal const ratio = m_pixmap.devicePixelRatio();
    QPainter painter(&m_widget);
    // The target is in logical pixels, the source in the pixmap's own: at ratio 2 an area of 20 x
    // 8 at (10, 5) reads 40 x 16 from (20, 10).
    painter.drawPixmap(QRectF(area), m_pixmap,
                       QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    return;
  }
  paint(event);
  if (key.isEmpty() || m_refreshPending)
    return;
  m_refreshPending = true;
  // The widget is the context object, so the call is dropped when the widget is destroyed before
  // the event loop turns. Further misses until then share this one call.
  QTimer::singleShot(0, &m_widget, [this] { Refresh(); });
}

void TPaintCache::Refresh()
{
  m_refreshPending = false;
  // Taken anew, because the state may have changed since the paint that asked for the pixmap; the
  // stored key must describe the pixels rendered now.
  QByteArray const key = CurrentKey();
  // A widget hidden since is rendered all the same: it is about to be shown again.
  if (key.isEmpty() || m_widget.size().isEmpty())
    return;
  qreal const ratio = m_widget.devicePixelRatioF();
  QPixmap pixmap(m_widget.size() * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  m_rendering = true;
  // The widget alone, without its children; a widget that fills its background paints it too,
  // which its painting from the pixmap then covers with the same pixels.
  m_widget.render(&pixmap, QPoint(), QRegion(m_widget.rect()), QWidget::RenderFlags());
  m_rendering = false;
  m_pixmap = pixmap;
  m_key = key;
}

void TPaintCache::Clear()
{
  // Without a pixmap the next Paint misses, paints directly and asks for a new one.
  m_pixmap = QPixmap();
  m_key.clear();
}

TCachedGroupBox::TCachedGroupBox(QString const& text, QWidget* parent)
    : QGroupBox(text, parent),
      m_cache(*this,
              [this]
              {
                QByteArray key = title().toUtf8();
                Append(key, m_generation);
                Append(key, int(alignment()));
                Append(key, quint8(isFlat() | isCheckable() << 1 | isChecked() << 2));
                return key;
              })
{
}

void TCachedGroupBox::paintEvent(QPaintEvent* event)
{
  m_cache.Paint(event, [this](QPaintEvent* own) { QGroupBox::paintEvent(own); });
}

void TCachedGroupBox::changeEvent(QEvent* event)
{
  // Counted before the base class handles the event, so that a paint it causes already sees a new
  // key and cannot use the old pixmap.
  ++m_generation;
  QGroupBox::changeEvent(event);
}

namespace
{
QString ApplicationStyleKey()
{
  QString const key = QApplication::style() ? QApplication::style()->objectName() : QString();
  return key.isEmpty() ? QStringLiteral("Fusion") : key;
}

// A handful of sizes and states is all a field shows; more means something else changes them.
constexpr int kMaxPanels = 32;
} // namespace

// Given a name, the proxy creates its own base style; given the application's style object, it
// would take ownership of it.
TPanelCacheStyle::TPanelCacheStyle() : QProxyStyle(ApplicationStyleKey()) {}

void TPanelCacheStyle::drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                                     QWidget const* widget) const
{
  auto const* frame = qstyleoption_cast<QStyleOptionFrame const*>(option);
  // A pixmap made at the device's ratio fits only a painter that neither scales nor rotates, so
  // other transforms draw the panel directly.
  if (element != PE_PanelLineEdit || !frame || !painter ||
      painter->transform().type() > QTransform::TxTranslate || frame->rect.isEmpty())
  {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  qreal const ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  QByteArray key;
  Append(key, ratio);
  // The size without the position, so that equal fields at different places share one panel. It is
  // therefore drawn at (0, 0) and placed at the field's corner afterwards.
  Append(key, frame->rect.size());
  Append(key, int(frame->state));
  Append(key, int(frame->direction));
  Append(key, frame->palette.cacheKey());
  Append(key, frame->lineWidth);
  Append(key, frame->midLineWidth);
  Append(key, int(frame->features));
  Append(key, int(frame->frameShape));
  auto found = m_panels.constFind(key);
  if (found == m_panels.constEnd())
  {
    QPixmap panel(frame->rect.size() * ratio);
    panel.setDevicePixelRatio(ratio);
    panel.fill(Qt::transparent);
    {
      // The inner scope ends this painter before the pixmap is copied into the hash.
      QPainter own(&panel);
      QStyleOptionFrame moved(*frame);
      moved.rect.moveTo(0, 0);
      QProxyStyle::drawPrimitive(element, &moved, &own, widget);
    }
    // The 33rd distinct key drops all 32 kept panels at once and starts over.
    if (m_panels.size() >= kMaxPanels)
      m_panels.clear();
    found = m_panels.insert(key, panel);
  }
  painter->drawPixmap(frame->rect.topLeft(), *found);
}

QStyle* PanelCacheStyle()
{
  // The QPointer turns null when the application object deletes the style, so no dangling pointer
  // is handed out.
  static QPointer<TPanelCacheStyle> style;
  if (!style)
  {
    style = new TPanelCacheStyle;
    // Destroyed with the application, after the widgets that use it.
    style->setParent(QApplication::instance());
  }
  return style;
}
