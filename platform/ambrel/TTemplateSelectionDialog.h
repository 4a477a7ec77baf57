// TTemplateSelectionDialog: the framework's choice of a template for a new document of one kind
// (the user's and the delivered templates, optionally led by "No Template"), and the framework's
// two template paths: LetUserSelectTemplate makes a new document from the chosen template,
// SaveDocumentAsTemplate stores a document's template. Main thread only.
#pragma once

#include "platform/ambrel/DocumentTemplates.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QListWidget;
class TDocFactory;
class TDocument;

class TTemplateSelectionDialog : public QDialog
{
  Q_OBJECT

public:
  TTemplateSelectionDialog(QList<TDocTemplate> const& templates, bool offerNoTemplate,
                           QWidget* parent = nullptr);

  // The rows: "No Template" first when offered, then the templates by name.
  QListWidget* GetList() const { return m_list; }
  // The chosen row: -1 "No Template" or nothing, else the index of the template.
  int GetChosenTemplate() const;
  bool IsNoTemplateChosen() const;

private:
  void UpdateOkButton();

  QListWidget* m_list = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  bool m_offerNoTemplate = false;
};

// What the user chose for a new document.
struct TTemplateChoice
{
  enum EKind : int
  {
    ECancelled = 0,
    // A document of the kind's own defaults: the caller makes it.
    ENoTemplate = 1,
    // A new, untitled document made from the template.
    EFromTemplate = 2,
    // The template could not be read (the user was told with warnOnError): no document.
    EFailed = 3
  };
  EKind kind = ECancelled;
  TDocument* document = nullptr;
  QString templateName;
};

// The user's choice among the kind's templates. offerNoTemplate: "No Template" leads the list and
// is chosen first. askWithoutTemplates: ask even when the kind has no template; otherwise, with none,
// the answer is at once "No Template" (cancelled when it is not offered). A chosen template is read
// by the kind's factory in template mode 2, which gives a new untitled document.
TTemplateChoice LetUserSelectTemplate(QWidget* parent, TDocFactory& factory, bool offerNoTemplate,
                                      bool askWithoutTemplates, bool warnOnError);

// The document's template (TDocument::CreateTemplate asks the user) stored as the user's template of
// the kind of the factory under the name chosen; an existing one of that name is replaced only after
// the user's yes. False when nothing was stored (cancelled, refused, or the write failed: the user
// was told why).
bool SaveDocumentAsTemplate(TDocument const& document, TDocFactory const& factory, QWidget* parent);
