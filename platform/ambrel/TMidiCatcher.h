// TMidiCatcher: the MIDI learn field. A read-only line that receives the TMidiEvent posted by an input
// handler whose target it is (mode 2 while the devices dialog is shown), keeps the last 16 messages and
// emits SignalMessagesReceived once no new message came for 150 ms. Main thread.
#pragma once

#include <QLineEdit>
#include <QTimer>

#include <array>
#include <cstdint>

#pragma GCC visibility push(default)

class TMidiCatcher : public QLineEdit
{
  Q_OBJECT

public:
  static constexpr int kKept = 16;
  static constexpr int kPauseMs = 150;

  explicit TMidiCatcher(QWidget* parent = nullptr);
  ~TMidiCatcher() override;

  // -1 the newest caught message, -2 the one before ...; 0 when there is no such message.
  uint32_t LastMessage(int back) const;
  int GetCaughtCount() const { return m_count; }
  // Drops the caught messages, stops the pause timer and empties the text.
  void Clear();
  // What a received event does (tests call it directly).
  void Catch(uint32_t word);

signals:
  void SignalMessagesReceived();

protected:
  bool event(QEvent* e) override;

private:
  std::array<uint32_t, kKept> m_words{};
  int m_next = 0;
  int m_count = 0;
  QTimer m_pause;
};

#pragma GCC visibility pop
