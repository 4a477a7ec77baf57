/*
 * Holds the rows of a command tree and reads their text and icon from the live action at each
 * call. A row knows its action by name and registry, so it notices when the action is gone.
 * Sorting and the assignability test serve the same editor.
 */
#include "platform/ambrel/TActionModelItem.h"

#include "core/text/QStringUtilities.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"

#include <QAction>

#include <algorithm>

TActionModelItem::TActionModelItem(QByteArray const& name, TActionModelItem* parent, int options,
                                   bool isAction, TActionRegistry* registry)
    : m_name(name), m_parent(parent), m_options(options), m_isAction(isAction), m_registry(registry)
{
}

TActionModelItem::~TActionModelItem() = default;

QAction* TActionModelItem::GetAction() const
{
  return m_isAction && m_registry ? m_registry->GetAction(m_name) : nullptr;
}

QString TActionModelItem::GetText() const
{
  if (!m_isAction)
    return m_text;
  QAction const* const action = GetAction();
  if (!action)
    return QString::fromLatin1(m_name);
  QString text = action->text();
  // "&&" stands for one ampersand; a single one marks the mnemonic.
  text.replace(QLatin1String("&&"), QString(QChar(0x1)));
  // The pairs are parked as U+0001 by now, so what is left are mnemonic marks: "Cut && &Paste"
  // loses the mark before "Paste" and ends as "Cut & Paste".
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  // One row per argument of a family ("Activate File Group #%1"): the row names its own.
  if (HasActionArgument(m_name) && text.contains(QLatin1String("%1")))
    text = text.arg(QString::fromUtf8(ActionArgument(m_name)));
  return text;
}

QIcon TActionModelItem::GetIcon() const
{
  QAction const* const action = GetAction();
  return action ? action->icon() : m_icon;
}

void TActionModelItem::AddChild(TActionModelItem* child)
{
  // Only ownership passes here; the child's parent pointer is the one its constructor was given.
  if (child)
    m_children.emplace_back(child);
}

TActionModelItem* TActionModelItem::GetChild(int index) const
{
  return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

QString TActionModelItem::SortText() const
{
  if (QAction const* const action = GetAction())
  {
    QVariant const key = action->property("_ambrel_SortKey");
    if (key.isValid())
      return key.toString();
  }
  return GetText();
}

void TActionModelItem::SortChildren()
{
  std::stable_sort(m_children.begin(), m_children.end(),
                   [](std::unique_ptr<TActionModelItem> const& a, std::unique_ptr<TActionModelItem> const& b)
                   {
                     int const byText = NaturalCompare(a->GetText(), b->GetText(), Qt::CaseInsensitive);
                     if (byText != 0)
                       return byText < 0;
                     // Without a sort key SortText falls back to the text, so the rows compare
                     // equal and the stable sort keeps the order in which they were added.
                     return NaturalCompare(a->SortText(), b->SortText(), Qt::CaseInsensitive) < 0;
                   });
}

bool IsAssignableAction(QAction const* action)
{
  auto const* const seeded = qobject_cast<TAction const*>(action);
  if (!seeded)
    return false;
  TActionSeed const& seed = seeded->GetSeed();
  // Data in the seed counts as an argument just as one in the key name does.
  bool const argumented = seed.data || HasActionArgument(seeded->GetKeyName());
  // Bit 0x200 alone rules the action out; a text argument, seed data or an argument in the key
  // name lets it in again.
  if ((seed.options & 0x200) && !(seed.options & kSeedTextArgument) && !argumented)
    return false;
  // Visibility is read now, so the answer can change while the program runs.
  if ((seed.options & 0x2000) && !seeded->isVisible())
    return false;
  return true;
}
