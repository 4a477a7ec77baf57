// The Meta-data tool window ("MetaDataWindow") and the Info page's embedded form: the meta-data of the
// active audio file or montage as read-only rich text beside (tool window) or below (embedded) its
// first attached picture. It follows the focused document and the workspace's
// SignalMetaDataChanged; "Edit..." and a double click run "ActEditMetaData". Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

#include <QPixmap>
#include <QPlainTextEdit>

class QGridLayout;
class QToolButton;
class TAudioFileType;
class TDocument;
class TPictureLabel;

// The text view: read-only, no wrap, with an optional "Edit..." button inside it.
class TMetaDataPreview : public QPlainTextEdit
{
  Q_OBJECT

public:
  TMetaDataPreview(QWidget* parent, bool withButton);

  QToolButton* GetEditButton() const { return m_editButton; }
  bool IsEmpty() const { return m_empty; }
  void SetEmpty(bool empty) { m_empty = empty; }
  // An empty view puts the button at the top left, else at the bottom right inside the scroll bars;
  // enabled only while an audio file or montage is active.
  void PlaceEditButton();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QToolButton* m_editButton = nullptr;
  bool m_empty = true;
};

class TMetaDataControl : public TToolPanel
{
  Q_OBJECT

public:
  // inToolWindow: the main window's tool window (picture left of the text, with "Edit..."), else the
  // embedded form (picture above the text).
  TMetaDataControl(QWidget* parent, bool inToolWindow);

  // The panel for an audio file document, a montage, or anything else (empty).
  void ShowMetaDataOfDocument(TDocument* document);
  // The panel from a type record (null: empty) at the sample rate.
  void UpdateMetaDataPreview(TAudioFileType const* type, int sampleRate);

  QPixmap const& GetPixmap() const { return m_pixmap; }

  // Picture above the text (vertical) or left of it.
  void ArrangeContent(bool vertical);

  QSize sizeHint() const override { return {500, 200}; }
  QSize minimumSizeHint() const override;

protected:
  // The tool window's view, made at its first show; the embedded form's in the constructor.
  void BuildContents() override;
  void resizeEvent(QResizeEvent* event) override;

private slots:
  void _UpdateSizes();
  void _UpdatePixmap();
  void _EditMetaData();
  void _OnNewFocusedDocument(TDocument* previous, TDocument* document);
  void _UpdateCurrentContents();

private:
  bool m_inToolWindow;
  QGridLayout* m_layout = nullptr;
  TMetaDataPreview* m_preview = nullptr;
  TPictureLabel* m_pictureLabel = nullptr;
  QPixmap m_pixmap;
};
