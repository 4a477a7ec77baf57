#include "platform/ambrel/TStyledFileSystemModel.h"

TStyledFileSystemModel::TStyledFileSystemModel(QObject* parent) : QFileSystemModel(parent)
{
  // The lists show what is there; a rename happens through the documents.
  setReadOnly(true);
}

TStyledFileSystemModel::~TStyledFileSystemModel() = default;
