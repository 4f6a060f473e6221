#include "ui/qt/qt_message_pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <mutex>

#include "platform/messages/message_loop.h"

namespace lumvey::ui::qt {
namespace {
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

// What the wake hook reaches from other threads: the pump while it lives. One wake event
// is pending at a time.
struct CQtMessagePump::Shared {
  std::mutex mutex;
  CQtMessagePump* pump = nullptr;
  std::atomic<bool> pending{false};
};

CQtMessagePump::CQtMessagePump() : m_shared(std::make_shared<Shared>()) {
  m_shared->pump = this;
  m_timer.setSingleShot(true);
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { ProcessNow(); });
  std::weak_ptr<Shared> weak = m_shared;
  msg::SetWakeHook([weak] {
    std::shared_ptr<Shared> shared = weak.lock();
    if (!shared || shared->pending.exchange(true)) return;
    std::lock_guard lock(shared->mutex);
    if (shared->pump) QCoreApplication::postEvent(shared->pump, new QEvent(kWakeEvent));
  });
  // Messages queued before the pump existed.
  m_shared->pending = true;
  QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

CQtMessagePump::~CQtMessagePump() {
  msg::SetWakeHook({});
  std::lock_guard lock(m_shared->mutex);
  m_shared->pump = nullptr;
}

void CQtMessagePump::customEvent(QEvent* event) {
  if (event->type() != kWakeEvent) return;
  m_shared->pending = false;
  ProcessNow();
}

void CQtMessagePump::ProcessNow() {
  // Re-entrant: a handler that runs a modal loop gets here again from inside it.
  std::optional<int> quit = msg::ProcessPendingMessages();
  if (quit) {
    m_bQuit = true;
    m_nQuitCode = *quit;
    QCoreApplication::exit(*quit);
    return;
  }
  ScheduleTimer();
}

void CQtMessagePump::ScheduleTimer() {
  std::optional<std::chrono::milliseconds> next = msg::TimeUntilNextTimer();
  if (!next) {
    m_timer.stop();
    return;
  }
  m_timer.start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(next->count(), 1 << 30)));
}

}  // namespace lumvey::ui::qt
