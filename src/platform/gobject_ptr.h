#pragma once

// RAII for GObject references and signal connections. Main thread only, like
// the objects they hold.

#include <glib-object.h>

#include <utility>

namespace corvane::platform {

// Owns one reference to a GObject (or a subclass).
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns (the result of a *_new call).
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Adds a reference of its own; for objects the caller merely borrows.
  // Floating references (widgets) are sunk, so the pointer owns them.
  static GObjectPtr retain(T* object) {
    if (object != nullptr) g_object_ref_sink(G_OBJECT(object));
    return GObjectPtr(object);
  }

  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_ != nullptr) g_object_ref(object_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() { reset(); }

  void reset() {
    if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// A signal handler that is disconnected when this goes away, unless the
// instance is already gone (a weak reference tells).
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong handler_id) : handler_id_(handler_id) {
    g_weak_ref_init(&instance_, instance);
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept : handler_id_(std::exchange(other.handler_id_, 0)) {
    g_weak_ref_init(&instance_, nullptr);
    if (handler_id_ != 0) move_instance_from(other);
  }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      handler_id_ = std::exchange(other.handler_id_, 0);
      if (handler_id_ != 0) move_instance_from(other);
    }
    return *this;
  }
  ~SignalConnection() {
    disconnect();
    g_weak_ref_clear(&instance_);
  }

  void disconnect() {
    if (handler_id_ == 0) return;
    if (gpointer instance = g_weak_ref_get(&instance_); instance != nullptr) {
      if (g_signal_handler_is_connected(instance, handler_id_)) {
        g_signal_handler_disconnect(instance, handler_id_);
      }
      g_object_unref(instance);
    }
    handler_id_ = 0;
    g_weak_ref_set(&instance_, nullptr);
  }

 private:
  void move_instance_from(SignalConnection& other) {
    gpointer instance = g_weak_ref_get(&other.instance_);
    g_weak_ref_set(&instance_, instance);
    g_weak_ref_set(&other.instance_, nullptr);
    if (instance != nullptr) g_object_unref(instance);
  }

  GWeakRef instance_{};
  gulong handler_id_ = 0;
};

// Connects `handler` to `signal` of `instance` and returns the owning connection.
template <class Handler>
SignalConnection connect_signal(gpointer instance, const char* signal, Handler handler,
                                gpointer data) {
  return SignalConnection(instance, g_signal_connect(instance, signal, G_CALLBACK(handler), data));
}

}  // namespace corvane::platform
