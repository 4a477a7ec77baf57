// TBackstagePage: the base of a backstage page: the hooks through which its view configures it for
// the active document and opens a sub-page, its navigator, and the kind key it last showed. A page
// is a child of its view's page stack. Main thread only.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QWidget>

class QLabel;
class TBackstageView;
class TDocument;
class TNavigatorMenu;

class TBackstagePage : public QWidget
{
  Q_OBJECT

public:
  TBackstagePage(TBackstageView* view, bool alwaysEnabled);
  ~TBackstagePage() override;

  virtual void ConfigureForDocType(int docType);
  virtual void ConfigureForDocument(TDocument* document);
  // A page that configures itself for the active document whenever it is shown: while hidden, the
  // view's document switches pass it by.
  virtual bool ConfiguresWhenShown() const { return false; }
  // Called when the view is about to show the page.
  virtual void AboutToShowPage();
  // Opens the navigator's folder of the sub-page's kind (the view names it), when there is one.
  virtual void ActivateSubPage(int subPage, int how);
  virtual bool IsEnabledForContext(TDocument const* document);
  virtual QString GetHelpLink() const;
  // Opens the folder of the type's kind when the page has one.
  virtual void SmartSwitchSubPage(int docType);
  virtual void DoDefaultAction();

  TBackstageView* GetBackstageView() const { return m_view; }
  TNavigatorMenu* GetNavigator() const { return m_navigator; }
  bool IsAlwaysEnabled() const { return m_alwaysEnabled; }
  QByteArray const& GetKindKey() const { return m_kindKey; }
  void SetKindKey(QByteArray const& key) { m_kindKey = key; }
  QIcon const& GetPageIcon() const { return m_pageIcon; }

  // A form's navigator column: the widget "m_menuParentWidget" holding the place holder
  // "m_menuPlaceHolder" that SetupPageMenu replaces; at least 100 wide, and as wide as the
  // navigator's minimum.
  static QWidget* CreateMenuColumn(QWidget* page, QWidget** placeHolder);
  void SetPageIcon(QIcon const& icon) { m_pageIcon = icon; }

protected:
  // Creates the navigator in the place holder's spot.
  void SetupPageMenu(QWidget* placeHolder, int value);
  // Remembers the open folder as the page's kind key.
  void UpdateDocTypeHistory();
  void CloseBackstageView();
  void SetCaptionColors(QLabel* caption);

private:
  TBackstageView* m_view = nullptr;
  TNavigatorMenu* m_navigator = nullptr;
  QByteArray m_kindKey;
  QIcon m_pageIcon;
  bool m_alwaysEnabled = true;
};
