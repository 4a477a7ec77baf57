// TMimeData: the framework's drag data; MimeDataOfPtr names a format that tells a drop target which
// object the drag came from (its address, meaningful only inside this process).
#pragma once

#include <QMimeData>
#include <QString>

class TMimeData : public QMimeData
{
  Q_OBJECT

public:
  TMimeData();
  ~TMimeData() override;
};

QString MimeDataOfPtr(void const* source);
