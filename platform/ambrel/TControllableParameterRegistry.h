// TControllableParameterRegistry: the framework's registry of remotely controllable parameters. It
// makes one parameter object per registered seed row (through the overridable creation hook), owns
// them in registration order and finds one by its identity (identifier text and index). It is also
// the item model of the parameters: three levels, contexts, their groups and the parameters, each in
// registration order, filtered by IsParameterListed. The seeds must outlive the registry (static
// tables). Main thread only.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class TControllableParameterRegistry : public QAbstractItemModel
{
public:
  // One row of the model: a context, a group of a context, or a parameter of a group.
  struct TNode
  {
    enum EKind
    {
      EContext,
      EGroup,
      EParameter
    };
    EKind kind = EContext;
    QByteArray context;
    QByteArray group;
    TControllableParameter* parameter = nullptr;
    TNode* parent = nullptr;
    std::vector<TNode*> children;
    // Set on groups whose parameters all act only from mouse-knob devices (flag 0x100).
    bool mouseKnobOnly = false;
  };

  TControllableParameterRegistry();
  ~TControllableParameterRegistry() override;

  // Registers the rows of a table up to its ending row (null context), each as the parameter that
  // CreateControllableParameter makes. A row without a name, a row whose identity is registered
  // already (the first registration stays) and a row the hook makes nothing for are skipped. A null
  // table registers nothing.
  virtual void RegisterControllableParameters(TControllableParameter::TSeed const* seeds);
  // The parameter of a seed; the framework's own by default.
  virtual std::unique_ptr<TControllableParameter>
  CreateControllableParameter(TControllableParameter::TSeed const& seed);

  // The registered parameter equal to the probe (identifier text and index), or null.
  TControllableParameter* FindParameter(TControllableParameter const& probe) const;
  TControllableParameter* FindParameter(QByteArray const& identifierText, int index = 0) const;
  TControllableParameter* FindParameter(TParameterAddress const& address) const;
  // The registered parameters in registration order.
  QVector<TControllableParameter*> const& Parameters() const { return m_parameters; }

  // The display title and icon of a context text; empty and null by default.
  virtual QString GetContextTitle(QByteArray const& context) const;
  virtual QIcon GetContextIcon(QByteArray const& context) const;

  // The identifier text of a seed: its context followed directly by its name ("GlobalLoopPlayback").
  static QByteArray IdentifierText(TControllableParameter::TSeed const& seed);

  // ---- item model ----
  QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
  QModelIndex parent(QModelIndex const& child) const override;
  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  // The node of a row; null for an invalid index.
  TNode const* GetNode(QModelIndex const& index) const;
  // While set, only the parameters that IsParameterListed passes are rows.
  void ShowAssignedParametersOnly(bool on);
  bool IsShowingAssignedParametersOnly() const { return m_assignedOnly; }
  // The rows of the parameters of that name changed.
  void SetDataChanged(QByteArray const& name);
  // The row filter; by default, while assigned-only is set, a parameter with a bound control.
  virtual bool IsParameterListed(TControllableParameter const& parameter) const;

protected:
  QModelIndex IndexOfNode(TNode const* node, int column) const;

private:
  TNode* ChildNode(TNode* parent, TNode::EKind kind, QByteArray const& context, QByteArray const& group);
  bool IsNodeListed(TNode const* node) const;
  std::vector<TNode*> ListedChildren(TNode const* node) const;

  std::unique_ptr<TNode> m_root;
  std::vector<std::unique_ptr<TNode>> m_nodes;
  bool m_assignedOnly = false;

  std::vector<std::unique_ptr<TControllableParameter>> m_owned;
  QVector<TControllableParameter*> m_parameters;
  QHash<QPair<QByteArray, int>, TControllableParameter*> m_byIdentity;
};
