/*
 * Wraps dlopen and dlsym around one handle, which Open sets and Symbol needs; failures leave their
 * text in mError.
 */
#include "platform/engine/app/SharedLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace engine {

bool SharedLibrary::Open(std::initializer_list<const char*> names) {
    // Once a library is open, further calls succeed without looking at their names.
    if (mHandle) return true;
    mError.clear();
    for (const char* n : names) {
        // Symbols resolved on first call, kept out of the global scope: nothing else binds to them.
        if (void* h = dlopen(n, RTLD_LAZY | RTLD_LOCAL)) {
            mHandle = h;
            mName = n;
            mError.clear();
            return true;
        }
        const char* why = dlerror();
        // Failures are joined with "; " in the order tried.
        if (!mError.empty()) mError += "; ";
        mError += why ? why : n;
    }
    return false;
}

void* SharedLibrary::Symbol(const char* symbol) {
    if (!mHandle) {
        mError = std::string("no library open for ") + symbol;
        return nullptr;
    }
    dlerror();
    void* p = dlsym(mHandle, symbol);
    if (!p) mError = mName + " has no " + symbol;
    return p;
}

int SharedLibrary::LoadedCount() {
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The executable is reported with an empty name, so the test for a first character
            // skips it.
            const char* n = info->dlpi_name;
            if (n && *n && std::strstr(n, "linux-vdso") == nullptr) ++*static_cast<int*>(data);
            // Zero continues the iteration; any other value would end it.
            return 0;
        },
        &count);
    return count;
}

}  // namespace engine
