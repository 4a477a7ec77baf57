// The tables of recently used files that the Open page and the recent files dialog show: one table
// set-up, the selection mirrored into the check boxes, the checked files in display order and the
// Open/OK button's rule. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TTableView.h"

#include <QByteArray>
#include <QList>

class QItemSelection;
class QLineEdit;
class TLruItemModel;

// The five-int column records: the basic set (name, path, date) and the audio set after it.
TViewColumnInfoList LruBasicColumns();
TViewColumnInfoList LruAudioColumns();

// Gives the table its header with the basic columns, the behaviour of a recent files table, the
// search field and the model through its proxy (helper key), sorted by column 2 ascending.
TViewHorizontalHeader* SetupLruTable(TTableView* table, TLruItemModel* model, QLineEdit* search,
                                     QByteArray const& key);
// Deselected rows lose their check, selected rows get it.
void MirrorSelectionIntoChecks(TTableView* table, QItemSelection const& selected,
                               QItemSelection const& deselected);
// The files of the checked rows, top to bottom as the table shows them; hidden rows are not there.
QList<TFileName> CheckedLruFiles(TTableView* table, TLruItemModel const* model);
// Opening is possible with a selection when the kind allows several files, or with one range.
bool CanOpenLruSelection(TTableView const* table, TLruItemModel const* model);
