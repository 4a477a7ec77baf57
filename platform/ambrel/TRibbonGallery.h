// A ribbon gallery: a grid of items (colour swatches here) that a menu shows as one widget. The
// group holds the items; the gallery lays them out in rows and columns and reports the index of the
// item clicked. Main thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

class QGridLayout;

// One item: a colour swatch with an optional text.
class TGalleryItemColor
{
public:
  TGalleryItemColor(QColor const& color, QString const& text, bool enabled, bool visible)
      : m_color(color), m_text(text), m_enabled(enabled), m_visible(visible)
  {
  }
  QColor const& GetColor() const { return m_color; }
  QString const& GetText() const { return m_text; }
  bool IsEnabled() const { return m_enabled; }
  bool IsVisible() const { return m_visible; }

private:
  QColor m_color;
  QString m_text;
  bool m_enabled;
  bool m_visible;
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

signals:
  void SignalChanged();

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
  TRibbonGalleryGroup* GetGalleryGroup() const { return m_group; }
  // Lays the items out in this many columns and asks for at least this many rows.
  void SetAutoSizedItemsFromDesiredRowAndColumnCount(int rows, int columns);
  int GetColumnCount() const { return m_columns; }
  // The swatch button of an item (null outside the items).
  QWidget* ItemWidget(int index) const { return m_buttons.value(index); }

  QSize sizeHint() const override;

signals:
  void SignalItemClicked(int index);

private:
  void Rebuild();

  TRibbonGalleryGroup* m_group = nullptr;
  QGridLayout* m_grid = nullptr;
  QList<QWidget*> m_buttons;
  QSize m_baseSize;
  int m_rows = 1;
  int m_columns = 1;
};
