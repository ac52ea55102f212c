// The little COM the WebView2 host needs without WRL: an owning interface pointer, and the
// callback objects WebView2 calls back (completion and event handlers), made from a lambda. No C++
// exception leaves a callback into WebView2's code. Window thread (COM's single-threaded
// apartment).
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "base/windows_text.hpp"

namespace hm::window {

// Holds one reference to a COM object and releases it when it goes.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : ComPtr(other.get_and_add_ref()) {}
  ComPtr& operator=(ComPtr other) {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes the reference a COM call has added to `pointer` (COM's "out" parameters).
  static ComPtr adopt(Interface* pointer) { return ComPtr(pointer); }
  // Adds a reference of its own to `pointer` (a parameter a callback borrows).
  static ComPtr share(Interface* pointer) {
    if (pointer != nullptr) {
      pointer->AddRef();
    }
    return ComPtr(pointer);
  }

  void reset() {
    if (pointer_ != nullptr) {
      std::exchange(pointer_, nullptr)->Release();
    }
  }
  // For a call that hands out a new reference: the old one is released first.
  Interface** put() {
    reset();
    return &pointer_;
  }
  [[nodiscard]] Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // The same object seen through another of its interfaces; empty when it has not that one.
  template <typename Other>
  [[nodiscard]] ComPtr<Other> as(const IID& iid) const {
    ComPtr<Other> other;
    if (pointer_ != nullptr) {
      pointer_->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    }
    return other;
  }

 private:
  explicit ComPtr(Interface* pointer) : pointer_(pointer) {}
  Interface* get_and_add_ref() const {
    if (pointer_ != nullptr) {
      pointer_->AddRef();
    }
    return pointer_;
  }

  Interface* pointer_ = nullptr;
};

template <typename Interface, typename Invoke = decltype(&Interface::Invoke)>
class ComCallback;

// A handler interface (one Invoke method) answered by a function. Created with one reference,
// which the caller hands on (callback() below).
template <typename Interface, typename Base, typename... Args>
class ComCallback<Interface, HRESULT (Base::*)(Args...)> final : public Interface {
 public:
  ComCallback(const IID& iid, std::function<HRESULT(Args...)> body)
      : iid_(iid), body_(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == iid_) {
      AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return body_(args...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  ~ComCallback() = default;

  const IID& iid_;
  std::function<HRESULT(Args...)> body_;
  std::atomic<ULONG> references_{1};
};

// A handler of `Interface` (whose IID is `iid`) that runs `body`, owned by the returned pointer.
template <typename Interface, typename Body>
ComPtr<Interface> callback(const IID& iid, Body body) {
  return ComPtr<Interface>::adopt(new ComCallback<Interface>(iid, std::move(body)));
}

// The UTF-8 text of a string a COM call handed out (CoTaskMemAlloc'd), which is freed here.
inline std::string take_text(LPWSTR text) {
  std::string taken = text != nullptr ? narrow(text) : std::string();
  ::CoTaskMemFree(text);
  return taken;
}

}  // namespace hm::window
