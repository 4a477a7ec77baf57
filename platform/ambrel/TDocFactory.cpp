#include "platform/ambrel/TDocFactory.h"

TDocFactory::TDocFactory(QByteArray const& kindName, QString const& documentType,
                         QString const& idOrExtension)
    : m_kindName(kindName), m_documentType(documentType), m_idOrExtension(idOrExtension)
{
}

TDocFactory::~TDocFactory() = default;
