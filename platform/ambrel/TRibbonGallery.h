// A ribbon gallery: a grid of items (colour swatches here) that a menu shows as one widget. The
// group holds the items; the gallery lays them out in rows and columns and reports the index of the
// item clicked. Main thread only.
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

class QGridLayout;

// One item: a colour swatch with an optional text, or an icon that can be checked (a choice).
class TGalleryItemColor
{
public:
  TGalleryItemColor(QColor const& color, QString const& text, bool enabled, bool visible)
      : m_color(color), m_text(text), m_enabled(enabled), m_visible(visible)
  {
  }
  // Drawn at the icon size given.
  TGalleryItemColor(QIcon const& icon, int iconSize, QString const& text)
      : m_text(text), m_icon(icon), m_iconSize(iconSize), m_enabled(true), m_visible(true)
  {
  }
  QColor const& GetColor() const { return m_color; }
  QString const& GetText() const { return m_text; }
  bool IsEnabled() const { return m_enabled; }
  bool IsVisible() const { return m_visible; }
  QIcon const& GetIcon() const { return m_icon; }
  void SetIcon(QIcon const& icon) { m_icon = icon; }
  int GetIconSize() const { return m_iconSize; }
  bool IsIconItem() const { return m_iconSize > 0; }
  bool IsChecked() const { return m_checked; }
  void SetChecked(bool checked) { m_checked = checked; }

private:
  QColor m_color;
  QString m_text;
  QIcon m_icon;
  int m_iconSize = 0;
  bool m_enabled;
  bool m_visible;
  bool m_checked = false;
};

class TRibbonGalleryGroup : public QObject
{
  Q_OBJECT

public:
  explicit TRibbonGalleryGroup(QObject* parent = nullptr) : QObject(parent) {}

  void SetSize(QSize const& size);
  QSize const& GetSize() const { return m_size; }
  void Clear();
  void AddItem(TGalleryItemColor const& item);
  QList<TGalleryItemColor> const& Items() const { return m_items; }
  // An icon item's icon or check mark; the gallery updates that item's widget in place, so a click
  // that changes them never deletes the widget it came from.
  void SetItemIcon(int index, QIcon const& icon);
  void SetItemChecked(int index, bool checked);

signals:
  void SignalChanged();
  void SignalItemChanged(int index);

private:
  QSize m_size{32, 32};
  QList<TGalleryItemColor> m_items;
};

class TRibbonGallery : public QWidget
{
  Q_OBJECT

public:
  explicit TRibbonGallery(QWidget* parent = nullptr);

  // The size the gallery asks for before its items are laid out.
  void SetBaseSize(QSize const& size);
  // The gallery never scrolls: its grid holds every item.
  void SetScrollBarPolicy(Qt::ScrollBarPolicy) {}
  void SetGalleryGroup(TRibbonGalleryGroup* group);
  // Lays the items out in this many columns and asks for at least this many rows.
  void SetAutoSizedItemsFromDesiredRowAndColumnCount(int rows, int columns);
  int GetColumnCount() const { return m_columns; }

  QSize sizeHint() const override;

signals:
  void SignalItemClicked(int index);

private:
  void Rebuild();
  void UpdateItem(int index);

  TRibbonGalleryGroup* m_group = nullptr;
  QGridLayout* m_grid = nullptr;
  QList<QWidget*> m_buttons;
  QSize m_baseSize;
  int m_rows = 1;
  int m_columns = 1;
};
