// SharedLibrary: a library loaded at run time instead of linked, and its functions bound by name. It
// remembers why loading failed or which function was missing first, for the caller's message. The
// handle is never closed by it: the libraries loaded this way may start threads of their own.
#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace platform {

class SharedLibrary {
public:
    // Loads the library (a soname, looked up as the system's loader does, or a path).
    explicit SharedLibrary(const std::string& name) : name_(name) {
        handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* reason = dlerror();
            loadError_ = reason ? reason : "cannot load " + name;
        }
    }

    bool Loaded() const { return handle_ != nullptr; }
    // Why it could not be loaded (the system loader's words); empty when it was.
    const std::string& LoadError() const { return loadError_; }

    // Binds `function` to the library's symbol of that name; null when the library or the symbol is
    // missing, and the first missing symbol is kept.
    template <typename Function>
    void Bind(Function& function, const char* symbol) {
        static_assert(std::is_pointer_v<Function>, "bind a function pointer");
        function = handle_ ? reinterpret_cast<Function>(dlsym(handle_, symbol)) : nullptr;
        if (function == nullptr && missing_.empty()) missing_ = symbol;
    }
    // The first symbol Bind did not find; empty when every one was there.
    const std::string& Missing() const { return missing_; }
    // "NAME has no SYMBOL", for the first missing symbol.
    std::string MissingText() const { return name_ + " has no " + missing_; }

    void* Handle() const { return handle_; }
    // For a library of no use to the caller (a function is missing): unloads it.
    void Close() {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }

private:
    std::string name_;
    void* handle_ = nullptr;
    std::string loadError_;
    std::string missing_;
};

}  // namespace platform
