#include "platform/ambrel/ColorEditing.h"

#include <QDebug>

void LetUserEditColors(QWidget*)
{
  qInfo().noquote() << "The colour editor is not available yet";
}
