// TMimeData: the framework's drag data; MimeDataOfPtr names a format that tells a drop target which
// object the drag came from (its address, meaningful only inside this process).
#pragma once

#include <QMimeData>
#include <QString>

#include <memory>

class TMimeData : public QMimeData
{
  Q_OBJECT

public:
  TMimeData();
  ~TMimeData() override;

  // A copy with every format that outlives this object; a subclass copies what it keeps in-process.
  virtual std::unique_ptr<TMimeData> Clone() const;
};

QString MimeDataOfPtr(void const* source);

// A 32-bit integer as drag data: four bytes, little-endian.
QByteArray IntToByteArray(int value);
// The integer of IntToByteArray; fallback for data of another length.
int IntFromByteArray(QByteArray const& bytes, int fallback = -1);
