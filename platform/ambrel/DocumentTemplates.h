// Document templates: for each document kind the framework keeps the user's templates in
// "Presets/Templates/<kind>" below the active settings root, beside those delivered with the
// program in the same folder of the factory data. A template file is what a document of the kind
// saves (its SaveToFile), named after the template with the kind's first open extension. Main thread.
#pragma once

#include "core/files/TFileName.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class TDocFactory;
class TDocument;

struct TDocTemplate
{
  QString name;
  TFileName file;
  bool factory = false;
};

// The folder of the kind's templates: the user's, or the one delivered with the program.
TFileName GetDocTemplateFolder(QByteArray const& kind, bool factory);
// The extension of the kind's template files, without the dot.
QString GetDocTemplateExtension(TDocFactory const& factory);
// The user's templates in name order (any case), then the delivered ones whose names the user's do
// not take.
QList<TDocTemplate> ListDocTemplates(TDocFactory const& factory);
// Whether the name can name a template file: not empty, no folder separator, not "." or "..".
bool IsUsableDocTemplateName(QString const& name);
// Writes the template document as the user's template of that name (its folder made first); false
// when the name is not usable or nothing was written (the document's save told the user why).
bool WriteDocTemplate(TDocument& templ, TDocFactory const& factory, QString const& name, QObject* parent);
