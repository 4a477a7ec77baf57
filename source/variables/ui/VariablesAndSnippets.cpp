#include "source/variables/ui/VariablesAndSnippets.h"

#include <QLoggingCategory>
#include <QWidget>

void OpenVariablesAndSnippetsDialog(QWidget* parent, QByteArray const& actionName)
{
  qInfo().noquote() << "The variables-and-snippets dialog is not available yet; asked for" << actionName
                    << "over" << (parent ? parent->metaObject()->className() : "no window");
}
