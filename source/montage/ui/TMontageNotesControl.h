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

  // deferContents: the editor is made when the window is first shown (or asked for); until then the
  // window follows no montage.
  explicit TMontageNotesControl(QWidget* parent = nullptr, bool deferContents = false);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  TRichTextEditor* GetEditor() const;
  TMontage* GetShownMontage() const;

public slots:
  void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* document);

protected:
  void BuildContents() override;

private slots:
  void _TextChanged();

private:
  TRichTextEditor* m_editor = nullptr;
  QPointer<TDocument> m_shown;
};
