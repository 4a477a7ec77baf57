// Small widget helpers of the framework: tool tips made rich text so Qt wraps them, tree items made
// with their user data and flags in one call, a list of connections that ends them together, a
// dynamic property set for a scope, and a widget kept over another.
// Main thread.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QToolBox;
class QWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Rich text keeps its markup (line breaks become <br>) inside "<qt>"; plain text is converted.
QString EnsureRichText(QString const& text);

// A new item under parent (or at the top of tree when parent is null) with the text and the user data
// in column 0 and the flags; appended to created when given.
QTreeWidgetItem* NewTreeWidgetItem(QTreeWidget* tree, QTreeWidgetItem* parent, QString const& text,
                                   QVariant const& userData, Qt::ItemFlags flags,
                                   QList<QTreeWidgetItem*>* created = nullptr);

// The tool box's pages paint the standard window background, not the style's tool box colour.
void ForceStandardToolBoxBackground(QToolBox* box);

// Puts replacement where old sits in the layout of old's parent (same cell or position, same stretch)
// and deletes old; false, with nothing changed, when old is in no layout there.
bool ReplaceWidgetInLayout(QWidget* old, QWidget* replacement);

// Sends the widget a hover-leave, as if the mouse had left it: a tab bar whose menu took the mouse
// away shows no tab highlighted afterwards. Nothing for a null widget.
void SimulateHoverLeave(QWidget* widget);

// Whether the widget keeps its place in its layout while hidden, so its neighbours do not move.
void SetRetainSizeWhenHidden(QWidget* widget, bool retain);

// A grey text painted centred over the widget (a list's viewport: "No Modified Files") until an
// empty text removes it.
void SetWidgetBackgroundHint(QWidget* widget, QString const& text);

// The icon (an icon name such as "clip 32") shown behind the widget's content, with its display option
// bits and a caption under it (empty: none). Kept as the widget's "_ambrel_BackgroundIcon",
// "BackgroundDisplayOptions" and "_ambrel_BackgroundIconCaption" properties.
void SetWidgetBackgroundIcon(QWidget* widget, QString const& icon, int options,
                             QString const& caption = QString());

// Connections that end together, on DisconnectAll or with the list: for senders that outlive the receiver.
class TConnectionList : public QList<QMetaObject::Connection>
{
public:
  TConnectionList() = default;
  TConnectionList(TConnectionList const&) = delete;
  TConnectionList& operator=(TConnectionList const&) = delete;
  ~TConnectionList() { DisconnectAll(); }

  void Add(QMetaObject::Connection const& connection) { append(connection); }
  void DisconnectAll();
};

// Sets the object's dynamic property to true for the scope and removes it at the end (when the
// object still lives), so that two slots that would call each other can tell they are inside one.
class TScopedDynamicProperty
{
public:
  TScopedDynamicProperty(QObject* object, char const* name);
  ~TScopedDynamicProperty();
  TScopedDynamicProperty(TScopedDynamicProperty const&) = delete;
  TScopedDynamicProperty& operator=(TScopedDynamicProperty const&) = delete;

private:
  QPointer<QObject> m_object;
  char const* m_name;
};

// Keeps the follower (a notice over a field) on the geometry of the model, both children of the same
// parent: placed at once and again whenever the model moves or resizes. Owned by the follower; it
// stops following when the model goes.
class TMimicResizer : public QObject
{
  Q_OBJECT

public:
  TMimicResizer(QWidget* follower, QWidget* model);
  ~TMimicResizer() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Follow();

  QPointer<QWidget> m_follower;
  QPointer<QWidget> m_model;
};
