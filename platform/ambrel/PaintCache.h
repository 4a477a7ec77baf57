// TPaintCache: a widget's own painting, without its children, kept as a pixmap while the state that
// decides it stays the same. For widgets that are painted again and again showing the same thing: a
// list shown in turn with another one, a group box beneath children that change. Main thread only.
#pragma once

#include <QByteArray>
#include <QGroupBox>
#include <QHash>
#include <QPixmap>
#include <QProxyStyle>

#include <functional>

class QPaintEvent;
class QWidget;

class TPaintCache
{
public:
  // `ownKey` gives everything the widget's own painting depends on beyond what every widget shares
  // (size, palette, font, style, enabled, focus, hover, active window, which the cache adds); an
  // empty key means the painting is not to be kept (a state that changes too often).
  TPaintCache(QWidget& widget, std::function<QByteArray()> ownKey);

  // Called from the widget's paintEvent with the widget's own painting. While the kept pixmap
  // belongs to the current key the widget is painted from it; otherwise `paint` paints it as usual
  // and the pixmap is made once the event loop turns (a widget may not render itself while it
  // paints).
  void Paint(QPaintEvent* event, std::function<void(QPaintEvent*)> const& paint);
  void Clear();

private:
  QByteArray CurrentKey() const;
  void Refresh();

  QWidget& m_widget;
  std::function<QByteArray()> m_ownKey;
  QPixmap m_pixmap;
  QByteArray m_key;
  bool m_rendering = false;
  bool m_refreshPending = false;
};

// A group box whose frame and title are painted from a TPaintCache: its children change often and
// each change paints the box beneath them again.
class TCachedGroupBox : public QGroupBox
{
  Q_OBJECT

public:
  explicit TCachedGroupBox(QString const& title, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  quint64 m_generation = 0;
  TPaintCache m_cache;
};

// A style for single line edits whose text changes often: the panel (the rounded, antialiased frame,
// the dearest part of a line edit's painting) comes from pixmaps kept by size and state; everything
// else is drawn by the application's style.
class TPanelCacheStyle : public QProxyStyle
{
  Q_OBJECT

public:
  TPanelCacheStyle();

  void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                     QWidget const* widget = nullptr) const override;

private:
  mutable QHash<QByteArray, QPixmap> m_panels;
};

// The one instance, which lives as long as the application.
QStyle* PanelCacheStyle();
