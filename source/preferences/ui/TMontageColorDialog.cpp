/*
 * Shows the montage colours as a tree and edits them through pointers into the live TMontageStyle.
 * Each coloured item carries the address of a TMontageColorPart, FindPartColor turns that into a
 * QColor pointer, and _NewSelectedItem keeps the pointers for the selection. A colour from the
 * triangle, paste or hide goes through ApplyColor, which writes it, spreads it to the checked
 * schemes and commits it for undo. Code that alters the style by another way has to refresh the
 * swatches afterwards. Dragging one scheme onto another passes from the tree class to DropScheme.
 */
#include "source/preferences/ui/TMontageColorDialog.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/FrameworkBusy.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TStyleSignals.h"
#include "source/preferences/ui/MontageColorEditing.h"
#include "source/preferences/ui/StyleConditionControls.h"
#include "source/preferences/ui/ThemeSelector.h"

#include <QBrush>
#include <QMimeData>
#include <QUndoStack>

QPointer<TMontageColorDialog> g_montageColorDialog;

namespace
{

// One colour row of the tree. kind and variant pick the colour within a scheme; bothChannels and
// canBeHidden decide whether the options for changing both channels and for hiding are enabled on
// the row.
struct TPartRow
{
  char const* name;
  int kind;
  int variant;
  bool bothChannels;
  bool canBeHidden;
};

// The parts of each channel of a scheme; the crossfade regions have only the first two.
TPartRow const kChannelParts[] = {
    {QT_TRANSLATE_NOOP("AudioMontage", "Background (Top)"), 1, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Background (Bottom)"), 1, 0, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Background (Selected, Top)"), 3, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Background (Selected, Bottom)"), 3, 0, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Waveform"), 4, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Waveform Outline"), 5, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Waveform (Selected)"), 8, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Waveform Outline (Selected)"), 9, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Edge"), 10, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Edge (Selected)"), 12, 1, true, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Axis (Level Zero)"), 13, 1, true, true},
    {QT_TRANSLATE_NOOP("AudioMontage", "Axis (Half Level)"), 14, 1, true, true},
};

// Parts that exist once per scheme: they hang directly below the scheme node, with channel fixed
// to 1.
TPartRow const kSchemeParts[] = {
    {QT_TRANSLATE_NOOP("AudioMontage", "Channel Separator (Stereo Clip)"), 18, 1, false, true},
    {QT_TRANSLATE_NOOP("AudioMontage", "Clip Name"), 15, 1, false, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Active Clip Name"), 16, 1, false, false},
    {QT_TRANSLATE_NOOP("AudioMontage", "Active Clip Name Background"), 17, 1, false, false},
};

// A colour of the montage as a whole. partCode and variant alone tell these rows apart, since kind
// is 0 and scheme -1 for all of them.
struct TWideRow
{
  char const* name;
  int partCode;
  int variant;
};

TWideRow const kMontageParts[] = {
    {QT_TRANSLATE_NOOP("AudioMontage", "Background (Top)"), 1, 1},
    {QT_TRANSLATE_NOOP("AudioMontage", "Background (Bottom)"), 1, 0},
    {QT_TRANSLATE_NOOP("AudioMontage", "Cursor (Edit)"), 72, 1},
    {QT_TRANSLATE_NOOP("AudioMontage", "Cursor (Edit, No Focus)"), 73, 1},
    {QT_TRANSLATE_NOOP("AudioMontage", "Cursor (Playback)"), 74, 1},
    {QT_TRANSLATE_NOOP("AudioMontage", "Cue Point Line"), 76, 1},
    {QT_TRANSLATE_NOOP("AudioMontage", "End Cue Point Line"), 80, 1},
};

QString Tr(char const* context, char const* text)
{
  return QCoreApplication::translate(context, text);
}

// Kind 20 marks the node of a whole scheme, which has no colour of its own; a null part, as on the
// group nodes, gives false.
bool IsSchemeNode(TMontageColorPart const* part)
{
  return part && part->kind == 20;
}

TMontageStyle& Style()
{
  if (!g_montageStyle)
    g_montageStyle = std::make_unique<TMontageStyle>();
  return *g_montageStyle;
}

// The application is ending or busy with something that must not be disturbed.
bool ApplicationHoldsNotifications()
{
  return (g_app && g_app->IsQuitting()) || GetFrameworkBusyCount() > 0;
}

} // namespace

QString MontageSchemeDisplayName(QString const& storedName)
{
  // Names without "Custom" are translated whole. In "Custom 3" only the word is replaced, so the
  // number or any text the user added stays.
  if (!storedName.contains(QLatin1String("Custom")))
  {
    QByteArray const utf8 = storedName.toUtf8();
    QString const translated = QCoreApplication::translate("Color", utf8.constData());
    return translated != storedName ? translated : storedName;
  }
  QString shown = storedName;
  return shown.replace(QLatin1String("Custom"), Tr("TMontageColorDialog", "Custom"));
}

TDialogAdapter* CreateMontageColorPage(QWidget* parent)
{
  return new TDialogAdapter(parent, new TMontageColorDialog(parent));
}

// TMontageColorDialog

TMontageColorDialog::TMontageColorDialog(QWidget* parent)
    : TDialog(parent, EEmbeddedDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  g_montageColorDialog = this;
  // A snapshot left by an earlier dialog is kept, because the edit history goes on across dialogs.
  if (!g_montageColorSnapshot)
    g_montageColorSnapshot = new TMontageStyle(Style());
  QUndoStack& undo = MontageColorUndoStack();

  setupUi(this);
  SetLabelsWhatsThis(this, false);
  m_buttonBox->hide();
  setSizeGripEnabled(false);

  BuildTree();
  // Connected after the tree is complete, so that building it calls neither slot.
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TMontageColorDialog::_NewSelectedItem);
  connect(m_tree, &QTreeWidget::itemChanged, this, &TMontageColorDialog::_NewCellText);
  m_tree->expandToDepth(0);
  for (QCheckBox* box : {m_condFileExt, m_condName, m_condSampleRate, m_condBitResolution, m_condNumChannels})
    box->setChecked(false);
  _NewSelectedItem();
  // A flat list of the items for the later searches; code that adds or deletes items must rebuild
  // it.
  m_allItems = m_tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive, 0);

  Conditions().Setup(this, [this] { _UpdatedCondition(); });

  m_undo->setEnabled(undo.canUndo());
  m_redo->setEnabled(undo.canRedo());
  // The history outlives the dialog.
  m_connections.Add(connect(&undo, &QUndoStack::canUndoChanged, m_undo, &QWidget::setEnabled));
  m_connections.Add(connect(&undo, &QUndoStack::canRedoChanged, m_redo, &QWidget::setEnabled));

  SetupThemeControls();
  // The callback captures this, so the destructor has to remove it by its id.
  m_refreshId = AddMontageColorDialogRefresh([this] { Refresh(); });
}

TMontageColorDialog::~TMontageColorDialog()
{
  RemoveMontageColorDialogRefresh(m_refreshId);
  m_connections.DisconnectAll();
  // The tree goes before the part addresses its items carry.
  delete m_tree;
  m_tree = nullptr;
}

TMontageColorPart const* TMontageColorDialog::PartOf(QTreeWidgetItem const* item)
{
  // The address is stored as void* under Qt::UserRole; group and channel nodes carry null. m_parts
  // owns the object.
  return item ? static_cast<TMontageColorPart const*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TMontageColorDialog::NewItem(QTreeWidgetItem* parent, QString const& text,
                                              TMontageColorPart const* part, Qt::ItemFlags flags)
{
  QTreeWidgetItem* item =
      NewTreeWidgetItem(m_tree, parent, text,
                        QVariant::fromValue(static_cast<void*>(const_cast<TMontageColorPart*>(part))), flags);
  // Only parts with a colour get a swatch. When FindPartColor finds none, an invalid QColor leaves
  // the item without one.
  if (part && !IsSchemeNode(part))
  {
    QColor* other = nullptr;
    QColor* color = FindPartColor(part, &other);
    item->setData(0, Qt::DecorationRole, color ? *color : QColor());
  }
  return item;
}

// Builds "Clip Colors" with a node per scheme, holding a Left and a Right lane of parts and,
// except for the crossfade regions, the parts without a channel; then "Miscellaneous" with the
// montage-wide colours.
void TMontageColorDialog::BuildTree()
{
  QSignalBlocker const quiet(m_tree);
  Qt::ItemFlags const plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  Qt::ItemFlags const checkable =
      plain | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable;
  auto const newPart = [this](TMontageColorPart part)
  {
    // Each part is allocated by itself, so its address stays the same when the vector grows; the
    // items rely on that.
    m_parts.push_back(std::make_unique<TMontageColorPart>(part));
    return m_parts.back().get();
  };
  QString const dragTip =
      Tr("TMontageColorDialog", "\n\nThis color scheme can be drag-and-dropped on another one to copy");
  QFont bold = m_tree->font();
  bold.setBold(true);

  QTreeWidgetItem* clips = NewItem(nullptr, Tr("AudioMontage", "Clip Colors"), nullptr, plain);
  QList<int> schemes{kCrossfadeScheme, 0};
  for (int s = kFirstCustomScheme; s <= kLastCustomScheme; ++s)
    schemes << s;
  for (int const s : schemes)
  {
    TMontageColorPart node;
    // The part code of a scheme is its number plus 2: Default gets 2, custom scheme 1 gets 3 and
    // custom scheme 20 gets 22.
    node.partCode = s + 2;
    node.kind = 20;
    node.scheme = s;
    node.channel = 0;
    node.variant = 1;
    bool const custom = s >= kFirstCustomScheme && s <= kLastCustomScheme;
    QString const text = s == kCrossfadeScheme ? Tr("AudioMontage", "Crossfade Region")
                         : s == 0              ? Tr("AudioMontage", "Default")
                                               : MontageSchemeDisplayName(Style().m_schemes[s].m_name);
    // Crossfade regions can be neither dragged, dropped on nor checked; Default can, but only
    // custom schemes can be renamed.
    QTreeWidgetItem* scheme = NewItem(clips, text, newPart(node),
                                      s == kCrossfadeScheme ? plain
                                      : custom              ? checkable | Qt::ItemIsEditable
                                                            : checkable);
    QString tip;
    if (s == kCrossfadeScheme)
      tip = Tr("TMontageColorDialog", "Background colors for overlapping clip sections.");
    else if (s == 0)
      tip =
          Tr("TMontageColorDialog",
             "The default color scheme, used for clips for which you haven't selected any specific color.") +
          dragTip;
    else
      tip = Tr("TMontageColorDialog",
               "Custom color scheme suitable for single clips. Click once to rename it.") +
            dragTip +
            Tr("TMontageColorDialog", "\n\n<b>This color scheme can be conditionally activated.</b>");
    scheme->setData(0, Qt::ToolTipRole, EnsureRichText(tip));
    if (s != kCrossfadeScheme)
    {
      // A checked scheme also receives the colours applied to the same part of another scheme; see
      // ApplyColor.
      scheme->setCheckState(0, Qt::Unchecked);
      scheme->setData(0, Qt::FontRole, bold);
      m_checkableSchemes << scheme;
    }
    if (custom)
      scheme->setData(0, Qt::ForegroundRole, QBrush(TextColor(1)));

    for (int const channel : {1, 0})
    {
      QTreeWidgetItem* lane = NewItem(
          scheme, channel == 1 ? Tr("AudioMontage", "Left") : Tr("AudioMontage", "Right"), nullptr, plain);
      // The crossfade scheme uses rows 0 and 1, so the two backgrounds have to stay at the front
      // of kChannelParts.
      int const rows = s == kCrossfadeScheme ? 2 : int(std::size(kChannelParts));
      for (int r = 0; r < rows; ++r)
      {
        TPartRow const& row = kChannelParts[r];
        // The braces follow the field order part code, kind, scheme, channel, both channels, can
        // be hidden, variant.
        NewItem(lane, Tr("AudioMontage", row.name),
                newPart({s + 2, row.kind, s, uint8_t(channel), uint8_t(row.bothChannels),
                         uint8_t(row.canBeHidden), uint8_t(row.variant)}),
                plain);
      }
    }
    if (s != kCrossfadeScheme)
      for (TPartRow const& row : kSchemeParts)
        NewItem(scheme, Tr("AudioMontage", row.name),
                newPart({s + 2, row.kind, s, 1, uint8_t(row.bothChannels), uint8_t(row.canBeHidden),
                         uint8_t(row.variant)}),
                plain);
  }

  QTreeWidgetItem* misc = NewItem(nullptr, Tr("AudioMontage", "Miscellaneous"), nullptr, plain);
  for (TWideRow const& row : kMontageParts)
    NewItem(misc, Tr("AudioMontage", row.name), newPart({row.partCode, 0, -1, 1, 0, 0, uint8_t(row.variant)}),
            plain);
}

TStyleConditionControls TMontageColorDialog::Conditions() const
{
  // Positional: the order has to be that of the members of TStyleConditionControls. A swap of two
  // controls of the same type would compile unnoticed.
  return {m_condFileExt,       m_condName,   m_condSampleRate, m_condBitResolution, m_condNumChannels,
          m_fileExt,           m_name,       m_sampleRateLow,  m_sampleRateHigh,    m_bitResolutionLow,
          m_bitResolutionHigh, m_numChannels};
}

int TMontageColorDialog::CurrentCustomScheme() const
{
  // Codes 3 to 22 stand for the custom schemes 1 to 20. Default, with code 2, and the colour rows
  // give -1, which turns the condition box off.
  if (IsSchemeNode(m_currentPart) && m_currentPart->partCode >= 3 && m_currentPart->partCode <= 22)
    return m_currentPart->scheme;
  return -1;
}

void TMontageColorDialog::Refresh()
{
  // The style object may have been replaced, so the old addresses are dropped without being read.
  // With null stored, _NewSelectedItem also takes a selected colour for a new one and begins a new
  // edit group.
  m_currentColor = nullptr;
  m_otherChannelColor = nullptr;
  _NewSelectedItem();
  UpdatePartDecoration();
}

void TMontageColorDialog::_NewSelectedItem()
{
  // Loading the condition below makes its controls signal; while m_updating is above 0,
  // _UpdatedCondition ignores that.
  ++m_updating;
  m_currentItem = nullptr;
  m_otherChannelItem = nullptr;
  QList<QTreeWidgetItem*> const selected = m_tree->selectedItems();
  if (selected.size() == 1)
  {
    m_currentItem = selected.front();
    m_currentPart = PartOf(m_currentItem);
    if (!m_currentPart || IsSchemeNode(m_currentPart))
    {
      m_currentColor = nullptr;
      m_otherChannelColor = nullptr;
    }
    else
    {
      QColor* other = nullptr;
      QColor* color = FindPartColor(m_currentPart, &other);
      // An edit group begins when the colour's address changes. Reading the same row again with an
      // unchanged address goes on in the same group.
      if (color != m_currentColor)
        BeginMontageColorEdit();
      m_currentColor = color;
      // Null when the part has one colour for both channels, so that it is not written twice.
      m_otherChannelColor = other != color ? other : nullptr;
      if (m_otherChannelColor)
        for (QTreeWidgetItem* item : m_allItems)
        {
          TMontageColorPart const* p = PartOf(item);
          if (p && p->partCode == m_currentPart->partCode && p->kind == m_currentPart->kind &&
              p->scheme == m_currentPart->scheme && p->bothChannels == m_currentPart->bothChannels &&
              p->canBeHidden == m_currentPart->canBeHidden && p->variant == m_currentPart->variant &&
              p->channel != m_currentPart->channel)
          {
            m_otherChannelItem = item;
            break;
          }
        }
    }
  }
  else
  {
    m_currentPart = nullptr;
    m_currentColor = nullptr;
    m_otherChannelColor = nullptr;
  }

  int const custom = CurrentCustomScheme();
  m_conditionBox->setEnabled(custom >= 0);
  if (custom >= 0)
  {
    Conditions().Load(Style().m_schemes[custom].m_condition);
  }

  bool const hasColor = m_currentColor != nullptr;
  m_changeBothChannels->setEnabled(hasColor && m_currentPart->bothChannels);
  m_hideElement->setEnabled(hasColor && m_currentPart->canBeHidden);
  for (QWidget* w : std::initializer_list<QWidget*>{m_colorTriangle, m_red, m_green, m_blue, m_labRed,
                                                    m_labGreen, m_labBlue, m_copy})
    w->setEnabled(hasColor);
  m_paste->setEnabled(hasColor && m_copiedColor.isValid());
  ShowColor(hasColor ? *m_currentColor : QColor(Qt::transparent));
  --m_updating;
}

void TMontageColorDialog::ShowColor(QColor const& color)
{
  // Transparent stands for a hidden part; the triangle and the number fields then keep the last
  // visible colour.
  if (color == QColor(Qt::transparent))
    return;
  m_colorTriangle->setColor(color);
  for (auto [entry, value] :
       {std::pair(m_red, color.red()), std::pair(m_green, color.green()), std::pair(m_blue, color.blue())})
  {
    TScopedSignalBlocker const quiet(entry);
    entry->SetInitValueInt(value);
  }
}

// Looks below schemeItem for the part that matches the selected one. True needs both channels for
// a part with bothChannels, otherwise one match; a false result may leave some of the outputs set,
// so callers drop them.
bool TMontageColorDialog::FindPartInScheme(QTreeWidgetItem const* schemeItem, QColor*& color,
                                           QTreeWidgetItem*& item, QColor*& other,
                                           QTreeWidgetItem*& otherItem) const
{
  color = other = nullptr;
  item = otherItem = nullptr;
  TMontageColorPart const* current = PartOf(m_currentItem);
  if (!current)
    return false;
  for (QTreeWidgetItem* candidate : m_allItems)
  {
    TMontageColorPart const* p = PartOf(candidate);
    if (!p)
      continue;
    bool below = false;
    for (QTreeWidgetItem const* up = candidate->parent(); up && !below; up = up->parent())
      below = up == schemeItem;
    // partCode is not compared, as it contains the scheme number; a montage-wide part has kind 0
    // and finds no match.
    if (!below || p->scheme == current->scheme || p->kind != current->kind ||
        p->bothChannels != current->bothChannels || p->canBeHidden != current->canBeHidden ||
        p->variant != current->variant)
      continue;
    QColor* second = nullptr;
    QColor* found = FindPartColor(p, &second);
    if (p->channel == current->channel)
    {
      color = found;
      item = candidate;
    }
    else
    {
      other = found;
      otherItem = candidate;
    }
    if (current->bothChannels ? (item && otherItem) : item != nullptr)
      return true;
  }
  return false;
}

void TMontageColorDialog::ApplyColor(QColor const& color)
{
  if (!m_currentColor)
    return;
  bool const both = m_changeBothChannels->isChecked();
  // An unchanged colour makes no undo step. With both channels in play the other one has to agree
  // as well.
  if (color == *m_currentColor && (!both || !m_otherChannelColor || color == *m_otherChannelColor))
    return;
  *m_currentColor = color;
  if (m_currentItem)
    m_currentItem->setData(0, Qt::DecorationRole, color);
  if (both && m_otherChannelColor)
  {
    *m_otherChannelColor = color;
    if (m_otherChannelItem)
      m_otherChannelItem->setData(0, Qt::DecorationRole, color);
  }
  // The checked schemes take the colour at their matching part, within the same commit, so a
  // single undo takes all of it back.
  for (QTreeWidgetItem* scheme : m_checkableSchemes)
  {
    if (scheme->checkState(0) != Qt::Checked || !m_currentItem)
      continue;
    QColor *same = nullptr, *other = nullptr;
    QTreeWidgetItem *sameItem = nullptr, *otherItem = nullptr;
    if (!FindPartInScheme(scheme, same, sameItem, other, otherItem))
      continue;
    if (same)
    {
      *same = color;
      sameItem->setData(0, Qt::DecorationRole, color);
    }
    if (both && other)
    {
      *other = color;
      otherItem->setData(0, Qt::DecorationRole, color);
    }
  }
  ShowColor(color);
  // The group began at the selection, so the colours tried on one row, such as by a drag in the
  // triangle, merge into one step.
  CommitMontageColorEdit();
}

void TMontageColorDialog::_TriangleColorChange(QColor color)
{
  ApplyColor(color);
}

void TMontageColorDialog::_Copy()
{
  if (!m_currentColor)
    return;
  m_copiedColor = *m_currentColor;
  m_paste->setEnabled(true);
}

void TMontageColorDialog::_Paste()
{
  ApplyColor(m_copiedColor);
}

void TMontageColorDialog::_Hide()
{
  // Works as a switch: red is remembered and replaced by transparent, the next call brings red
  // back.
  if (m_currentColor && *m_currentColor != QColor(Qt::transparent))
  {
    m_hideRestoreColor = *m_currentColor;
    ApplyColor(Qt::transparent);
  }
  else
    ApplyColor(m_hideRestoreColor);
}

void TMontageColorDialog::_Undo()
{
  // The step only restores the style. The documents, the controls of the selection and the
  // swatches each have to be brought up to date after it.
  MontageColorUndoStack().undo();
  PropagateMontageColors();
  _NewSelectedItem();
  UpdatePartDecoration();
}

void TMontageColorDialog::_Redo()
{
  MontageColorUndoStack().redo();
  PropagateMontageColors();
  _NewSelectedItem();
  UpdatePartDecoration();
}

void TMontageColorDialog::UpdatePartDecoration()
{
  // setData would emit itemChanged and so run _NewCellText for each row.
  QSignalBlocker const quiet(m_tree);
  for (QTreeWidgetItem* item : m_allItems)
  {
    TMontageColorPart const* part = PartOf(item);
    if (!part || IsSchemeNode(part))
      continue;
    QColor* other = nullptr;
    if (QColor* color = FindPartColor(part, &other); color && color->isValid())
      item->setData(0, Qt::DecorationRole, *color);
  }
}

void TMontageColorDialog::_UpdatedCondition()
{
  int const custom = CurrentCustomScheme();
  if (m_updating > 0 || custom < 0)
    return;
  // Each change of a condition begins its own group and so is its own undo step.
  BeginMontageColorEdit();
  Conditions().Store(Style().m_schemes[custom].m_condition, 2);
  CommitMontageColorEdit();
}

void TMontageColorDialog::_NewCellText(QTreeWidgetItem* item, int)
{
  TMontageColorPart const* part = PartOf(item);
  // itemChanged also comes for swatches and check marks: colour rows stop here, and a text equal
  // to the stored name makes no undo step.
  if (!IsSchemeNode(part) || part->scheme < 0 || part->scheme >= kMontageSchemeCount)
    return;
  QString const text = item->text(0);
  if (text == Style().m_schemes[part->scheme].m_name)
    return;
  BeginMontageColorEdit();
  Style().m_schemes[part->scheme].m_name = text;
  CommitMontageColorEdit();
}

bool TMontageColorDialog::DropScheme(QTreeWidgetItem* target, QMimeData const* data)
{
  TMontageColorPart const* part = PartOf(target);
  // A drop beside the items has a null target, which ends here too.
  if (!IsSchemeNode(part))
    return false;
  // Only the schemes the tree lets the user drag (Default and the custom ones) are taken; anything
  // else another program put in this format is refused without a question.
  int const source = DroppedMontageScheme(data);
  if (source < 0 || source == part->scheme)
    return false;
  QString const question = QCoreApplication::translate(
      "AudioMontage", "Color information will be copied from \"%1\" to \"%2\".\n\nPlease confirm.");
  if (!OkCancel(question.arg(Style().m_schemes[source].m_name, target->text(0)), 1, QString(), nullptr))
    return false;
  if (!CopyScheme(source, part->scheme, target->text(0)))
    return false;
  // The selected colour may lie in the scheme just overwritten.
  if (m_currentColor)
    ShowColor(*m_currentColor);
  UpdatePartDecoration();
  return true;
}

void TMontageColorDialog::SetupThemeControls()
{
  FillThemeSelector(m_theme, m_resetTheme,
                    [this](int theme, QString const& name) { ConfirmReset(theme, name); });
  // Selected before the connect and with signals blocked, as OnThemeSelected would save and load
  // the colours.
  ComboBox::SelectFromInt(m_theme, g_montageStyleTheme, BDoBlockSignals);
  connect(m_theme, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int) { OnThemeSelected(); });
  UpdateThemeEnabling();
}

void TMontageColorDialog::UpdateThemeEnabling()
{
  // Only the custom theme can be edited, unless g_developerUi is set; the selector itself stays
  // enabled.
  bool const editable = g_developerUi || g_montageStyleTheme == EStyleThemeCustom;
  m_resetTheme->setEnabled(editable);
  m_colorControls->setEnabled(editable);
}

void TMontageColorDialog::ConfirmReset(int theme, QString const& themeName)
{
  QString const question =
      Tr("TMontageColorDialog",
         "The current theme is going to be overwritten with the colors of \"%1\".\nPlease confirm.");
  if (!OkCancel(question.arg(themeName), 0, QString(), nullptr))
    return;
  // Replaces the colours and empties the history, whose signals then turn the Undo and Redo
  // buttons off.
  ResetFromFactoryTheme(ETheme(theme));
  UpdatePartDecoration();
}

void TMontageColorDialog::OnThemeSelected()
{
  // Sets g_montageStyleTheme, which UpdateThemeEnabling reads, so it has to come first.
  SwitchMontageColorTheme(ComboBox::GetSelectedInt(m_theme, ThemeExt()));
  UpdatePartDecoration();
  UpdateThemeEnabling();
}

void TMontageColorDialog::CommitConfig()
{
  // An undoable step is the sign of a change; reset and theme switch save by themselves.
  if (!MontageColorUndoStack().canUndo())
    return;
  SaveMontageStyle();
  // The save takes place even at quitting; only the notification is held back.
  if (!ApplicationHoldsNotifications())
    emit StyleSignals().SignalUpdatedMontageColors();
}

// TMontageTreeColors

TMontageTreeColors::TMontageTreeColors(QWidget* parent) : QTreeWidget(parent) {}

TMontageTreeColors::~TMontageTreeColors() = default;

QStringList TMontageTreeColors::mimeTypes() const
{
  return {QString::fromLatin1(kMontageColorsMimeType)};
}

Qt::DropActions TMontageTreeColors::supportedDropActions() const
{
  // Only copying: after a move the view would remove the dragged item from the tree.
  return Qt::CopyAction;
}

QMimeData* TMontageTreeColors::mimeData(QList<QTreeWidgetItem*> const items) const
{
  // With null the view starts no drag; that covers several items and rows that are no scheme.
  if (items.size() != 1)
    return nullptr;
  TMontageColorPart const* part = TMontageColorDialog::PartOf(items.front());
  if (!part || part->kind != 20 || part->scheme < 0 || part->scheme > kLastCustomScheme)
    return nullptr;
  // The stored name follows what the item shows, outside any undo step.
  Style().m_schemes[part->scheme].m_name = items.front()->text(0);
  return MontageSchemeMimeData(part->scheme);
}

bool TMontageTreeColors::dropMimeData(QTreeWidgetItem* parent, int, QMimeData const* data, Qt::DropAction)
{
  // The tree may sit inside other widgets of the page, so the dialog is searched for up the chain
  // of parents; without one the drop is refused.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    if (auto* dialog = qobject_cast<TMontageColorDialog*>(up))
      return dialog->DropScheme(parent, data);
  return false;
}
