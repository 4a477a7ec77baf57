// What the file browser asks of a document type's factory: its name filters for opening or saving,
// its plural name, its default filter, its icon and its favourite folders. Main thread only.
#pragma once

#include "core/files/TFileNameFilterSet.h"

#include <QIcon>
#include <QString>
#include <QStringList>

class TDocFactory;

// The open filters, or with save the save filters of the factory.
TFileNameFilterSet FactoryFileFilters(TDocFactory const& factory, bool save);
// "Audio Files"; the type's name for a factory without one of its own.
QString FactoryPluralName(TDocFactory const& factory);
// The default filter text ("All known file types"), else the default extension.
QString FactoryDefaultFilter(TDocFactory const& factory);
// The factory's icon (its kind's icon); null for a kind without one.
QIcon FactoryIcon(TDocFactory const& factory);
