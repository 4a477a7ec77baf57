// TMontageColorDialog: the one editor of the montage colours, embedded in the backstage options. Every
// change goes straight into g_montageStyle as one step of the montage colour history and reaches all
// open montages at once; the dialog has no private copy, so Cancel takes nothing back. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/preferences/ui/Ui_MontageColors.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <vector>

class QTreeWidgetItem;
class TDocument;
struct TMontageColorPart;
struct TStyleConditionControls;

class TMontageColorDialog : public TDialog, public Ui::MontageColors
{
  Q_OBJECT

public:
  explicit TMontageColorDialog(QWidget* parent);
  ~TMontageColorDialog() override;

  void UpdateControls() override {}
  // Saves the colours when the history holds a change, and tells the colour receivers.
  void CommitConfig() override;

  // The style object was replaced: forget the addresses into the old one and show the selection again.
  void Refresh();
  // A scheme dropped on the target item in the tree; whether it was copied.
  bool DropScheme(QTreeWidgetItem* target, QMimeData const* data);
  // Sets every item's swatch from the style.
  void UpdatePartDecoration();

  static TMontageColorPart const* PartOf(QTreeWidgetItem const* item);

public slots:
  void _UpdatedCondition();
  void _NewCellText(QTreeWidgetItem* item, int column);
  void _NewSelectedItem();
  void _Undo();
  void _Redo();
  void _Hide();
  void _Copy();
  void _Paste();
  void _TriangleColorChange(QColor color);

private:
  void BuildTree();
  QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, QString const& text, TMontageColorPart const* part,
                           Qt::ItemFlags flags);
  void ShowColor(QColor const& color);
  void ApplyColor(QColor const& color);
  bool FindPartInScheme(QTreeWidgetItem const* schemeItem, QColor*& color, QTreeWidgetItem*& item,
                        QColor*& other, QTreeWidgetItem*& otherItem) const;
  void SetupThemeControls();
  void UpdateThemeEnabling();
  void OnThemeSelected();
  void ConfirmReset(int theme, QString const& themeName);
  TStyleConditionControls Conditions() const;
  // The custom scheme the current part stands for (a scheme node of 1 to 20), or -1.
  int CurrentCustomScheme() const;

  QColor m_copiedColor;
  int m_updating = 0;
  QTreeWidgetItem* m_currentItem = nullptr;
  QTreeWidgetItem* m_otherChannelItem = nullptr;
  TMontageColorPart const* m_currentPart = nullptr;
  QColor* m_currentColor = nullptr;
  QColor* m_otherChannelColor = nullptr;
  QColor m_hideRestoreColor = Qt::black;
  QList<QTreeWidgetItem*> m_allItems;
  QList<QTreeWidgetItem*> m_checkableSchemes;
  TConnectionList m_connections;
  std::vector<std::unique_ptr<TMontageColorPart>> m_parts;
  int m_refreshId = 0;
};

// The latest dialog that still exists.
extern QPointer<TMontageColorDialog> g_montageColorDialog;

// The backstage page of the montage colours: an adapter that owns a new dialog.
TDialogAdapter* CreateMontageColorPage(QWidget* parent);
// The shown text of a custom scheme's stored name.
QString MontageSchemeDisplayName(QString const& storedName);
