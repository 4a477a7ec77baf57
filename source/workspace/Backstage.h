// Least form of the File backstage view until its own issue builds it: a hidden view under the main
// window that never covers it, the mapping of document types to its sub-pages, and
// ShowBackstagePage, whose Open page is the file dialog that opens the chosen files as their
// documents. Main thread only.
#pragma once

#include <QWidget>

class TBackstageView : public QWidget
{
  Q_OBJECT

public:
  explicit TBackstageView(QWidget* parent = nullptr);

  // Whether the view stands over the main window's contents: never here.
  bool IsVisibleAndCovering() const { return false; }
  int GetPage() const { return m_page; }
  int GetSubPage() const { return m_subPage; }
  void SetPage(int page, int subPage);

public slots:
  void _Show();
  void _Hide();
  void _Toggle();

private:
  int m_page = -1;
  int m_subPage = 0;
};

class TVarneloBackstageView : public TBackstageView
{
  Q_OBJECT

public:
  using TBackstageView::TBackstageView;
};

// The backstage sub-page of a document type (EDocType): 1 "Wave", 2 "AudioMontage", 3 "Batch",
// 4 "FileGroup", 5 "Project", 6 "BasicAudioCd", 7 "DvdAudio", 8 "Script", 9 "Podcast"; 0 otherwise.
int ApplyBackstageSubPageDocType(int docType);

// Shows the File backstage on a page (0 New, 1 Open, 2 Import, 3 Save As, 4 Save All, 5 Export,
// 7 Info, 8 Options) and sub-page. The Open page is the file dialog of the sub-page's kind (all kinds
// for 0); the other pages only remember what was asked.
void ShowBackstagePage(int page, int subPage);
