// TMontageNotesControl: the Notes tool window, a rich-text editor of the focused montage's notes.
// The window remembers the montage it shows and writes only into it; with none shown the editor is
// read-only, so typing while another kind of document has the focus changes no montage. Main
// thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

#include <QPointer>

class TDocument;
class TMontage;
class TRichTextEditor;

class TMontageNotesControl : public TToolPanel
{
  Q_OBJECT

public:
  // Closable, movable and floatable, and the framework's bits 2 and 64.
  static constexpr int kDockFeatures = 91;

  explicit TMontageNotesControl(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  TRichTextEditor* GetEditor() const { return m_editor; }
  TMontage* GetShownMontage() const;

public slots:
  void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* document);

private slots:
  void _TextChanged();

private:
  TRichTextEditor* m_editor;
  QPointer<TDocument> m_shown;
};
