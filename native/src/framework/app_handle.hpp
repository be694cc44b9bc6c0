#pragma once
// The application handle that commands receive: lets them find a window by its label and ask
// the main loop to act on it. Thread-safe; holds no GTK object itself.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::framework {

// The window side as the handle sees it; implemented by the GTK window registry.
class WindowDirectory {
 public:
  virtual ~WindowDirectory() = default;
  virtual bool has_window(std::string_view label) const = 0;
  // Posts a focus request for the window to the main loop and returns without waiting.
  virtual std::expected<void, std::string> request_focus(std::string_view label) = 0;
};

class WindowHandle {
 public:
  WindowHandle(std::shared_ptr<WindowDirectory> directory, std::string label)
      : directory_(std::move(directory)), label_(std::move(label)) {}
  const std::string& label() const { return label_; }
  std::expected<void, std::string> set_focus() const { return directory_->request_focus(label_); }

 private:
  std::shared_ptr<WindowDirectory> directory_;
  std::string label_;
};

class AppHandle {
 public:
  AppHandle() = default;
  explicit AppHandle(std::shared_ptr<WindowDirectory> windows) : windows_(std::move(windows)) {}

  std::optional<WindowHandle> get_window(std::string_view label) const {
    if (!windows_ || !windows_->has_window(label)) return std::nullopt;
    return WindowHandle(windows_, std::string(label));
  }

 private:
  std::shared_ptr<WindowDirectory> windows_;
};

}  // namespace vellora::framework
