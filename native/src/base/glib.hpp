#pragma once
// Ownership of GLib/GObject values: a reference-counted handle for GObjects, a unique handle for
// values with a free function, a signal connection that is disconnected when it goes away, and
// the text of a GError.

#include <memory>
#include <string>
#include <utility>

#include <glib-object.h>

namespace vellora {

// Holds one reference to a GObject. `adopt` takes a reference the caller already owns
// (a "transfer full" result); `share` adds one.
template <class T>
class Ref {
 public:
  Ref() = default;
  static Ref adopt(T* object) { return Ref(object); }
  static Ref share(T* object) {
    if (object != nullptr) g_object_ref(object);
    return Ref(object);
  }
  Ref(const Ref& other) : object_(other.object_) {
    if (object_ != nullptr) g_object_ref(object_);
  }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_ != nullptr) g_object_unref(object_);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit Ref(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// A value released with its own free function, e.g. Unique<gchar, g_free>.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};
template <class T, auto Free>
using Unique = std::unique_ptr<T, FreeWith<Free>>;

// One handler connected to a signal of an object that outlives the connection; the handler is
// disconnected when the connection is destroyed, so it never runs with freed user data.
class SignalConnection {
 public:
  SignalConnection() = default;
  template <class Instance>
  SignalConnection(Instance* instance, const char* signal, GCallback handler, gpointer data)
      : instance_(G_OBJECT(instance)) {
    g_object_ref(instance_);
    id_ = g_signal_connect(instance_, signal, handler, data);
  }
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection other) noexcept {
    std::swap(instance_, other.instance_);
    std::swap(id_, other.id_);
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  ~SignalConnection() {
    if (instance_ == nullptr) return;
    if (id_ != 0 && g_signal_handler_is_connected(instance_, id_)) {
      g_signal_handler_disconnect(instance_, id_);
    }
    g_object_unref(instance_);
  }

 private:
  GObject* instance_ = nullptr;
  gulong id_ = 0;
};

// The error's message (or a stand-in when there is none); the error is freed and cleared.
inline std::string take_error_text(GError*& error) {
  std::string message = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

}  // namespace vellora
