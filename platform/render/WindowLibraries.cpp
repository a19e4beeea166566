#include "platform/render/WindowLibraries.h"

#include "platform/engine/app/SharedLibrary.h"

namespace engine::render {

#define DT_DEFINE_FUNCTION(name) decltype(&::name) name = nullptr;
DT_SDL_FUNCTIONS(DT_DEFINE_FUNCTION)
DT_GL_FUNCTIONS(DT_DEFINE_FUNCTION)
DT_FREETYPE_FUNCTIONS(DT_DEFINE_FUNCTION)
#undef DT_DEFINE_FUNCTION

namespace {

// One library's load: done once, its answer kept.
struct Load {
    bool tried = false;
    bool ok = false;
    std::string error;

    template <class F>
    bool Once(std::string* out, F&& load) {
        if (!tried) {
            tried = true;
            ok = load(error);
        }
        if (!ok && out) *out = error;
        return ok;
    }
};

Load gSdl, gFreeType;

template <class F>
bool BindFrom(SharedLibrary& lib, F*& fn, const char* name, std::string& error) {
    if (lib.Bind(fn, name)) return true;
    error = lib.error();
    return false;
}

}  // namespace

bool WindowLibraries::LoadSdl(std::string* error) {
    return gSdl.Once(error, [](std::string& why) {
        static SharedLibrary lib;
        if (!lib.Open({"libSDL2-2.0.so.0", "libSDL2.so"})) {
            why = lib.error();
            return false;
        }
        bool ok = true;
#define DT_BIND(name) ok = ok && BindFrom(lib, name, #name, why);
        DT_SDL_FUNCTIONS(DT_BIND)
#undef DT_BIND
        return ok;
    });
}

bool WindowLibraries::SdlLoaded() {
    return gSdl.ok;
}

bool WindowLibraries::LoadGl(std::string* error) {
    std::string why;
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

bool WindowLibraries::LoadFreeType(std::string* error) {
    return gFreeType.Once(error, [](std::string& why) {
        static SharedLibrary lib;
        if (!lib.Open({"libfreetype.so.6", "libfreetype.so"})) {
            why = lib.error();
            return false;
        }
        bool ok = true;
#define DT_BIND(name) ok = ok && BindFrom(lib, name, #name, why);
        DT_FREETYPE_FUNCTIONS(DT_BIND)
#undef DT_BIND
        return ok;
    });
}

}  // namespace engine::render
