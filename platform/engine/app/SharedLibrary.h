// SharedLibrary: a system library opened with dlopen when a feature first needs it, so a process
// starts without the stacks it may never use (the window, OpenGL, sound output, curl). Bind fills a
// function pointer from it; a library stays loaded for the rest of the process (never dlclose'd).
//   SharedLibrary lib;
//   if (!lib.Open({"libcurl.so.4"})) return fail(lib.error());
//   bool ok = lib.Bind(api.easy_init, "curl_easy_init") && ...;
#pragma once

#include <initializer_list>
#include <string>

namespace engine {

class SharedLibrary {
public:
    // Opens the first name that loads; false, with every name's error in error(), when none does.
    bool Open(std::initializer_list<const char*> names);
    bool IsOpen() const { return mHandle != nullptr; }
    // The name that loaded.
    const std::string& name() const { return mName; }
    // Why the last Open or Bind failed.
    const std::string& error() const { return mError; }

    void* Symbol(const char* symbol);
    // Sets fn to the symbol; false (fn null, the name in error()) when the library lacks it.
    template <class F>
    bool Bind(F*& fn, const char* symbol) {
        fn = reinterpret_cast<F*>(Symbol(symbol));
        return fn != nullptr;
    }

    // Shared objects in this process (the vdso and the executable itself not counted).
    static int LoadedCount();

private:
    void* mHandle = nullptr;
    std::string mName;
    std::string mError;
};

}  // namespace engine
