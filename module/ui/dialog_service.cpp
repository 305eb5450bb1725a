/*
 * Looks up form controls by template id, and holds the countdown window's state shared between
 * threads. Its text and end code sit under one mutex, and each real change calls the installed
 * hook after the lock is released.
 */
#include "ui/dialog_service.h"

#include <stdexcept>

namespace corvane {

// Returns the first control with the id, so 0, shared by unnumbered controls, finds the first of
// them. An absent id throws std::out_of_range.
Control& Form::operator[](int id) {
  for (auto& control : controls)
    if (control.id == id) return control;
  throw std::out_of_range("no control " + std::to_string(id));
}

const Control& Form::operator[](int id) const { return const_cast<Form&>(*this)[id]; }

void CountdownWindow::SetText(std::string utf8) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (text_ == utf8) return;  // nothing to draw again
  text_ = std::move(utf8);
  Changed(lock);
}

void CountdownWindow::End(int code) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Only the first end code is kept. Later calls change nothing and do not call the hook.
  if (end_) return;
  end_ = code;
  Changed(lock);
}

std::string CountdownWindow::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

std::optional<int> CountdownWindow::EndCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return end_;
}

void CountdownWindow::OnChange(std::function<void()> changed) {
  std::lock_guard<std::mutex> lock(mutex_);
  changed_ = std::move(changed);
}

void CountdownWindow::Changed(std::unique_lock<std::mutex>& lock) {
  // The hook is copied under the lock and called after unlocking. It can therefore call Text or
  // EndCode without blocking on the same mutex, and an OnChange running meanwhile does not replace
  // the copy being called.
  const auto hook = changed_;
  lock.unlock();
  if (hook) hook();
}

}  // namespace corvane
