// TBackstageView: the framework's full-window backstage: a list of pages on the left, one page at a
// time on the right, laid over its parent (the main window's document area) below the ribbon's tab
// row while shown, so that the ribbon's File button stays in reach. While it shows, Escape hides it
// from anywhere in its window unless the widget with the focus takes the key itself (a cell editor,
// an open search bar). It keeps the active document the pages are configured for and its own state
// (the page shown last). Main thread only; the pages are children of the view.
#pragma once

#include "platform/ambrel/TGroupSpec.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TBackstagePage;
class TDocument;
class TRibbon;
class TTaggedInputStream;
class TTaggedOutputStream;

class TBackstageView : public QWidget
{
  Q_OBJECT

public:
  TBackstageView(QWidget* parent, QWidget* mainWindow, TRibbon* ribbon);
  ~TBackstageView() override;

  // Adds the page to the list; the answer is the page's navigation action (a QWidgetAction whose
  // default widget is the page).
  QAction* AddPage(TBackstagePage* page, TGroupSpec const& group);
  void AddSeparator();
  QList<TBackstagePage*> GetPages() const { return m_pages; }

  // Shows the page on the right (it is told first); with canAutoSwitchSubPage the page opens the
  // folder of the active document's type.
  void SwitchToPage(TBackstagePage* page, bool canAutoSwitchSubPage);
  TBackstagePage* GetCurrentPage() const;

  // Whether the view stands over the main window's contents, so that views need not repaint.
  bool IsVisibleAndCovering() const;
  QWidget* GetMainWindow() const { return m_mainWindow; }
  TRibbon* GetRibbon() const { return m_ribbon; }

  // The active document (possibly null) and its type, handed to every page.
  void ConfigureForDocument2(TDocument* document);
  void ConfigureForDocumentType2(int docType);
  TDocument* GetDocument() const;
  int GetDocType() const { return m_docType; }

  // The kind name of a sub-page code and the code of a document type; the application names them.
  virtual QByteArray GetDocTypeName(int subPage) const;
  virtual int GetSubPageOfDocType(int docType) const;

  // The view's own state in the group tag/index: the page shown last ("pag").
  virtual void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  virtual bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  // The caption above the page list names the active document as it is called now (after a rename).
  void UpdateCaption();

public slots:
  void _Show();
  void _Hide();
  void _Toggle();
  void _RefreshThumbnail();

signals:
  void SignalShown();
  void SignalHidden();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FitToParent();
  // An Escape without modifiers for a widget of this window that has no use of its own for it.
  bool IsEscapeToHide(QObject* receiver, QEvent const* event);
  void UpdatePageActions();

  QWidget* m_mainWindow = nullptr;
  TRibbon* m_ribbon = nullptr;
  QVBoxLayout* m_list = nullptr;
  QStackedWidget* m_stack = nullptr;
  QList<TBackstagePage*> m_pages;
  QList<QAction*> m_actions;
  QPointer<TDocument> m_document;
  int m_docType = 0;
  int m_restoredPage = -1;
  bool m_askingForEscape = false;
  QLabel* m_caption = nullptr;
};
