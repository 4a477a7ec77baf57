// MasterSection::TSubFrame and TSubFrameHeader: a foldable pane of the Master Section panel and its
// header button. The header folds and unfolds the pane; the panel's pane menu shows and hides it, and
// the panes the panel never offers are hidden for good. The header's colour tells the pane's state
// through the framework's group-button properties. Main thread.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QToolButton>

class QAbstractButton;

namespace MasterSection
{
class TSubFrameHeader : public QToolButton
{
  Q_OBJECT

public:
  static constexpr int kHeight = 22;

  explicit TSubFrameHeader(QWidget* parent = nullptr);

  // State 0-4, shown as the group colour 1, 3, 2, 4, 5; a state other than 0 forces the colour
  // onto an attached button.
  void SetState(int state);
  int State() const { return m_state; }
  static int GroupColorOfState(int state);
  // The small square button joined to the header (or none).
  void AttachButton(QAbstractButton* button);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPointer<QAbstractButton> m_attached;
  int m_state = 0;
};

class TSubFrame : public QFrame
{
  Q_OBJECT

public:
  explicit TSubFrame(QWidget* parent = nullptr);

  // Set by the panel; neither is owned.
  void SetHeader(QAbstractButton* header) { m_header = header; }
  void SetContents(QWidget* contents) { m_contents = contents; }
  QAbstractButton* Header() const { return m_header; }
  QWidget* Contents() const { return m_contents; }

  void SetUnfolded(bool unfolded);
  bool IsUnfolded() const { return m_unfolded; }
  // Ignored while the pane is hidden for good.
  void SetPaneVisible(bool visible);
  bool IsPaneVisible() const { return m_visible; }
  void HidePermanently();

Q_SIGNALS:
  void SignalVisible(bool state);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPointer<QAbstractButton> m_header;
  QPointer<QWidget> m_contents;
  bool m_unfolded = true;
  bool m_hiddenPermanently = false;
  bool m_visible = true;
};
} // namespace MasterSection
