#include "platform/ambrel/TControllableParameterRegistry.h"

TControllableParameterRegistry::TControllableParameterRegistry() : m_root(std::make_unique<TNode>()) {}

TControllableParameterRegistry::~TControllableParameterRegistry() = default;

void TControllableParameterRegistry::RegisterControllableParameters(
    TControllableParameter::TSeed const* seeds)
{
  if (!seeds)
    return;
  beginResetModel();
  for (TControllableParameter::TSeed const* seed = seeds; seed->context; ++seed)
  {
    if (!seed->name || !*seed->name)
      continue;
    QPair<QByteArray, int> const identity{IdentifierText(*seed), seed->index};
    if (m_byIdentity.contains(identity))
      continue;
    std::unique_ptr<TControllableParameter> parameter = CreateControllableParameter(*seed);
    if (!parameter)
      continue;
    m_byIdentity.insert(identity, parameter.get());
    m_parameters.append(parameter.get());
    TNode* const context = ChildNode(m_root.get(), TNode::EContext, seed->context, {});
    TNode* const group = ChildNode(context, TNode::EGroup, seed->context, seed->group);
    bool const knobOnly = (seed->flags & 0x100) != 0;
    group->mouseKnobOnly = group->children.empty() ? knobOnly : group->mouseKnobOnly && knobOnly;
    TNode* const row = ChildNode(group, TNode::EParameter, seed->context, seed->group);
    row->parameter = parameter.get();
    m_owned.push_back(std::move(parameter));
  }
  endResetModel();
}

TControllableParameterRegistry::TNode* TControllableParameterRegistry::ChildNode(TNode* parent,
                                                                                 TNode::EKind kind,
                                                                                 QByteArray const& context,
                                                                                 QByteArray const& group)
{
  if (kind != TNode::EParameter)
    for (TNode* child : parent->children)
      if (child->kind == kind && child->context == context && child->group == group)
        return child;
  auto node = std::make_unique<TNode>();
  node->kind = kind;
  node->context = context;
  node->group = group;
  node->parent = parent;
  parent->children.push_back(node.get());
  m_nodes.push_back(std::move(node));
  return m_nodes.back().get();
}

bool TControllableParameterRegistry::IsParameterListed(TControllableParameter const& parameter) const
{
  return !m_assignedOnly || !parameter.GetBoundControls().isEmpty();
}

bool TControllableParameterRegistry::IsNodeListed(TNode const* node) const
{
  return node->kind != TNode::EParameter || IsParameterListed(*node->parameter);
}

std::vector<TControllableParameterRegistry::TNode*>
TControllableParameterRegistry::ListedChildren(TNode const* node) const
{
  std::vector<TNode*> listed;
  for (TNode* child : node->children)
    if (IsNodeListed(child))
      listed.push_back(child);
  return listed;
}

TControllableParameterRegistry::TNode const*
TControllableParameterRegistry::GetNode(QModelIndex const& index) const
{
  return index.isValid() && index.model() == this ? static_cast<TNode const*>(index.internalPointer())
                                                  : nullptr;
}

QModelIndex TControllableParameterRegistry::IndexOfNode(TNode const* node, int column) const
{
  if (!node || node == m_root.get() || !node->parent)
    return {};
  std::vector<TNode*> const siblings = ListedChildren(node->parent);
  for (size_t row = 0; row < siblings.size(); ++row)
    if (siblings[row] == node)
      return createIndex(int(row), column, const_cast<TNode*>(node));
  return {};
}

QModelIndex TControllableParameterRegistry::index(int row, int column, QModelIndex const& parent) const
{
  TNode const* const node = parent.isValid() ? GetNode(parent) : m_root.get();
  if (!node || row < 0 || column < 0 || column >= columnCount(parent))
    return {};
  std::vector<TNode*> const children = ListedChildren(node);
  return row < int(children.size()) ? createIndex(row, column, children[size_t(row)]) : QModelIndex();
}

QModelIndex TControllableParameterRegistry::parent(QModelIndex const& child) const
{
  TNode const* const node = GetNode(child);
  return node ? IndexOfNode(node->parent, 0) : QModelIndex();
}

int TControllableParameterRegistry::rowCount(QModelIndex const& parent) const
{
  if (parent.isValid() && parent.column() != 0)
    return 0;
  TNode const* const node = parent.isValid() ? GetNode(parent) : m_root.get();
  return node ? int(ListedChildren(node).size()) : 0;
}

int TControllableParameterRegistry::columnCount(QModelIndex const&) const
{
  return 1;
}

QVariant TControllableParameterRegistry::data(QModelIndex const& index, int role) const
{
  TNode const* const node = GetNode(index);
  if (!node || index.column() != 0)
    return {};
  if (role == Qt::DisplayRole)
  {
    switch (node->kind)
    {
    case TNode::EContext:
      return GetContextTitle(node->context);
    case TNode::EGroup:
      return QString::fromUtf8(node->group);
    case TNode::EParameter:
      return QString::fromUtf8(node->parameter->GetSeed().label);
    }
  }
  if (role == Qt::DecorationRole && node->kind == TNode::EContext)
    return GetContextIcon(node->context);
  return {};
}

Qt::ItemFlags TControllableParameterRegistry::flags(QModelIndex const& index) const
{
  return GetNode(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TControllableParameterRegistry::ShowAssignedParametersOnly(bool on)
{
  beginResetModel();
  m_assignedOnly = on;
  endResetModel();
}

void TControllableParameterRegistry::SetDataChanged(QByteArray const& name)
{
  for (auto const& node : m_nodes)
    if (node->kind == TNode::EParameter && node->parameter->GetName() == name)
    {
      QModelIndex const first = IndexOfNode(node.get(), 0);
      if (first.isValid())
        emit dataChanged(first, IndexOfNode(node.get(), columnCount(first.parent()) - 1));
    }
}

std::unique_ptr<TControllableParameter>
TControllableParameterRegistry::CreateControllableParameter(TControllableParameter::TSeed const& seed)
{
  return std::make_unique<TFrameworkControllableParameter>(seed);
}

TControllableParameter*
TControllableParameterRegistry::FindParameter(TControllableParameter const& probe) const
{
  return FindParameter(probe.GetIdentifierText(), probe.GetIndex());
}

TControllableParameter* TControllableParameterRegistry::FindParameter(QByteArray const& identifierText,
                                                                      int index) const
{
  return m_byIdentity.value(qMakePair(identifierText, index), nullptr);
}

TControllableParameter* TControllableParameterRegistry::FindParameter(TParameterAddress const& address) const
{
  return FindParameter(address.identifier, address.index);
}

QString TControllableParameterRegistry::GetContextTitle(QByteArray const&) const
{
  return {};
}

QIcon TControllableParameterRegistry::GetContextIcon(QByteArray const&) const
{
  return {};
}

QByteArray TControllableParameterRegistry::IdentifierText(TControllableParameter::TSeed const& seed)
{
  return QByteArray(seed.context) + QByteArray(seed.name);
}
