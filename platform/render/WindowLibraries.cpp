/*
 * Defines the function pointers that stand in for the SDL, OpenGL and FreeType calls within this
 * namespace and fills them at run time. SDL and FreeType each keep a single load result, while the
 * OpenGL pointers are looked up afresh on every call through SDL. A pointer may be called only
 * after its loader has returned true.
 */
#include "platform/render/WindowLibraries.h"

#include <initializer_list>

#include "platform/engine/app/SharedLibrary.h"

namespace engine::render {

// The leading :: takes the type from the library header's own declaration, so pointer and function
// signatures cannot drift apart.
#define DT_DEFINE_FUNCTION(name) decltype(&::name) name = nullptr;
DT_SDL_FUNCTIONS(DT_DEFINE_FUNCTION)
DT_GL_FUNCTIONS(DT_DEFINE_FUNCTION)
DT_FREETYPE_FUNCTIONS(DT_DEFINE_FUNCTION)
#undef DT_DEFINE_FUNCTION

namespace {

// One library's load: opened and bound once, its answer kept.
struct Load {
    SharedLibrary lib;
    bool tried = false;
    bool ok = false;
    std::string error;

    // bindAll(bind) calls bind(fn, "name") for each function.
    template <class BindAll>
    bool Once(std::string* out, std::initializer_list<const char*> names, BindAll&& bindAll) {
        // A failure is remembered too: later calls repeat the stored error without trying the
        // library again.
        if (!tried) {
            tried = true;
            ok = lib.Open(names);
            // Once one bind fails the rest are skipped, so the error read below comes from the
            // first failure. Pointers bound before it stay set, which is why callers must go by
            // the result and not test a pointer.
            auto bind = [&](auto*& fn, const char* name) { ok = ok && lib.Bind(fn, name); };
            if (ok) bindAll(bind);
            if (!ok) error = lib.error();
        }
        if (!ok && out) *out = error;
        return ok;
    }
};

Load gSdl, gFreeType;

}  // namespace

// Inside the namespace the bare name means the pointer, so SDL_Delay expands to bind(SDL_Delay,
// "SDL_Delay").
#define DT_BIND(name) bind(name, #name);

bool WindowLibraries::LoadSdl(std::string* error) {
    return gSdl.Once(error, {"libSDL2-2.0.so.0", "libSDL2.so"},
                     [](auto&& bind) { DT_SDL_FUNCTIONS(DT_BIND) });
}

bool WindowLibraries::LoadFreeType(std::string* error) {
    return gFreeType.Once(error, {"libfreetype.so.6", "libfreetype.so"},
                          [](auto&& bind) { DT_FREETYPE_FUNCTIONS(DT_BIND) });
}

#undef DT_BIND

// Asks without loading: false both before the first LoadSdl and after a failed one.
bool WindowLibraries::SdlLoaded() {
    return gSdl.ok;
}

bool WindowLibraries::LoadGl(std::string* error) {
    std::string why;
    // SDL_GL_GetProcAddress and SDL_GetError are themselves pointers that LoadSdl fills, so it has
    // to succeed first.
    if (!LoadSdl(&why)) {
        if (error) *error = why;
        return false;
    }
    bool ok = true;
#define DT_BIND(name)                                                                             \
    if (ok) {                                                                                     \
        name = reinterpret_cast<decltype(&::name)>(SDL_GL_GetProcAddress(#name));                 \
        if (!name) {                                                                              \
            why = std::string("the OpenGL driver has no ") + #name + " (" + SDL_GetError() + ")"; \
            ok = false;                                                                           \
        }                                                                                         \
    }
    DT_GL_FUNCTIONS(DT_BIND)
#undef DT_BIND
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace engine::render
