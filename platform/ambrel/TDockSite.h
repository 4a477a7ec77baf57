// Least form of the dock site until the edit area's own arrives: the categories of tool windows a
// site accepts (also in control windows or not), and its root dock space, a plain widget that holds
// one centre. Main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class TDockSpace : public QWidget
{
  Q_OBJECT

public:
  explicit TDockSpace(QWidget* parent = nullptr);
  // The widget becomes the space's only centre.
  void AddCenter(QWidget* center);
  QWidget* GetCenter() const { return m_center; }

private:
  QPointer<QWidget> m_center;
};

class TDockSite
{
public:
  struct TCategory
  {
    QByteArray name;
    bool alsoForControlWindows;
  };

  void AddCompatibleDockableCategory(QByteArray const& category, bool alsoForControlWindows);
  QList<TCategory> const& GetCompatibleDockableCategories() const { return m_categories; }
  bool IsCompatible(QByteArray const& category, bool inControlWindow) const;

  void SetRootDockSpace(TDockSpace* space) { m_root = space; }
  TDockSpace* GetRootDockSpace() const { return m_root; }

private:
  QList<TCategory> m_categories;
  QPointer<TDockSpace> m_root;
};
