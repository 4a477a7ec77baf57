// TFilterComboWidget: the file browser's name-filter combo: the file-name filters of the current
// document type (the type's choice remembered in its browser state), one button per offered type at
// the top of the popup when the browser offers several, and, on request, the browser's search field.
// TComboPushButton: such a type button. Main thread only.
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QToolButton>

class QListView;
class QStandardItem;
class QStandardItemModel;

class TComboPushButton : public QToolButton
{
  Q_OBJECT
  Q_PROPERTY(uint m_filter MEMBER m_filter)

public:
  TComboPushButton(QWidget* parent, QStandardItem* item);
  ~TComboPushButton() override;

  uint m_filter = 0;

signals:
  void SignalClicked(uint nameFilterFlag);

private slots:
  void _Clicked();

protected:
  void changeEvent(QEvent* event) override;

private:
  void ApplyLook();
};

class TFilterComboWidget : public QComboBox
{
  Q_OBJECT

public:
  // The browser (the parent) answers its file action through its property "browseMode" and takes
  // type switches through its method SetDocType(int).
  TFilterComboWidget(QWidget* browser, uint docTypeMask);
  ~TFilterComboWidget() override;

  void SelectNameFilterSet(uint docType, int action);
  void Refresh();
  void SelectNameFilterByIntName(QByteArray const& name);
  bool SelectNameFilter(QString const& text, Qt::MatchFlags flags);

  uint GetDocType() const { return m_docType; }

  // The filter texts of a type for an action, "all" first and "any" left out; filterNames gets the
  // internal names.
  static QStringList BuildFilterTexts(uint docType, int action, QMap<QByteArray, QString>* filterNames);
  // The texts with the "all" filter moved to the top and the "any" filter removed.
  static void ReorderFilterTexts(QStringList& texts, QString const& allText, QString const& anyText);
  // The patterns between the first parentheses, split at blanks; one empty pattern without them.
  static QStringList ExtractPatterns(QString const& filterText);

  void showPopup() override;

signals:
  void SignalSelectedNameFilter(QStringList const& filter);
  void SignalNameFilterSetSelected(uint flag, QString const& relatedPath);

public slots:
  void _SetSearchBarActivated(bool state);

private slots:
  void _SelectNameFilter(QString nameFilter);
  void _ButtonClicked(uint nameFilterFlag);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool IsButtonRow(int row) const;
  void RemoveFilterRows();
  void RebuildButtonRows();
  void AddButtonRow(QString const& name, uint type);
  int BrowseMode() const;
  void UpdateEnabled();

  uint m_docType = 1;
  uint m_docTypeMask;
  QStandardItemModel* m_model;
  QListView* m_view;
  QList<TComboPushButton*> m_buttons;
  QString m_savedSearchText;
  QWidget* m_browser;
  QMap<QByteArray, QString> m_filterNames;
  // The filter rows as last built.
  QStringList m_filterTexts;
  bool m_searchBarActive = false;
};
