#pragma once
// Lets Qt's event loop drive this thread's window messages: a message posted or sent from
// any thread (or a timer armed) wakes the Qt loop through an event, which runs
// msg::ProcessPendingMessages on the UI thread; a single-shot Qt timer waits for the next
// window timer. When the program posts the quit message, every Qt loop of the thread
// (the main one and any modal one) ends with its exit code.
#include <QObject>
#include <QTimer>
#include <memory>

namespace lumvey::ui::qt {

class CQtMessagePump : public QObject {
 public:
  // Installs the wake hook for the calling (UI) thread.
  CQtMessagePump();
  ~CQtMessagePump() override;

  // Runs the pending messages now (also called on every wake-up).
  void ProcessNow();
  // The quit code once the program asked to quit.
  bool QuitRequested() const { return m_bQuit; }
  int QuitCode() const { return m_nQuitCode; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Shared;
  void ScheduleTimer();

  std::shared_ptr<Shared> m_shared;
  QTimer m_timer;
  bool m_bQuit = false;
  int m_nQuitCode = 0;
};

}  // namespace lumvey::ui::qt
