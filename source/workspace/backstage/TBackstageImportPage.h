// TBackstageImportPage: the Import page of the File backstage: the shared file browser, from which
// audio files are dragged into the focused montage (usable only while a montage has the focus; a
// drag hides the backstage), and the audio CD import command. Main thread only; the page belongs to
// its backstage view.
#pragma once

#include "platform/ambrel/TBackstagePage.h"

class QStackedWidget;

namespace Ui
{
// The page's form, built in code.
struct Backstage_Import
{
  void setupUi(QWidget* page);

  QWidget* m_menuParentWidget = nullptr;
  QWidget* m_menuPlaceHolder = nullptr;
  QStackedWidget* m_subPages = nullptr;
};
} // namespace Ui

class TBackstageImportPage : public TBackstagePage, public Ui::Backstage_Import
{
  Q_OBJECT

public:
  explicit TBackstageImportPage(TBackstageView* view);
  ~TBackstageImportPage() override;

  void ActivateSubPage(int subPage, int how) override;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void SetupNavigator();
  void ShowAudioFileSubPage(QByteArray const& key);
  void OnNewFocusedDocument(TDocument* document);
};
