#include "platform/ambrel/TDocMimeData.h"

TDocMimeData::TDocMimeData(TFileName const& fileName) : m_fileName(fileName) {}

TDocMimeData::~TDocMimeData() = default;
