// WindowLibraries: SDL, OpenGL and FreeType opened with dlopen when the window, the sound output
// or the font atlas first needs them, so a headless run loads none of their fifty-odd libraries
// (X11, Wayland, PulseAudio, ALSA, the sound file codecs, systemd, D-Bus). The programs link their
// headers only.
//
// Inside namespace engine::render each C function the backend calls is a function pointer of the
// same name and type (SDL_CreateWindow, glDrawArrays, FT_Load_Glyph), filled by LoadSdl, LoadGl
// and LoadFreeType; code there calls them as the libraries' own functions. Code outside the
// namespace would reach the real symbols and fail to link. A new function goes into its list below.
#pragma once

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// clang-format off
#define DT_SDL_FUNCTIONS(X)                                                                              \
    X(SDL_GetError) X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit) X(SDL_Delay) \
    X(SDL_PumpEvents) X(SDL_PollEvent) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowSize)     \
    X(SDL_GetMouseState) X(SDL_GL_SetAttribute) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext)          \
    X(SDL_GL_MakeCurrent) X(SDL_GL_SetSwapInterval) X(SDL_GL_GetDrawableSize) X(SDL_GL_SwapWindow)       \
    X(SDL_GL_GetProcAddress) X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice)      \
    X(SDL_LockAudioDevice) X(SDL_UnlockAudioDevice)

#define DT_GL_FUNCTIONS(X)                                                                               \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindTexture) X(glBindVertexArray)           \
    X(glBlendFuncSeparate) X(glBufferData) X(glBufferSubData) X(glClear) X(glClearColor)                 \
    X(glCompileShader) X(glCreateProgram) X(glCreateShader) X(glCullFace) X(glDeleteBuffers)             \
    X(glDeleteProgram) X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc)      \
    X(glDepthMask) X(glDisable) X(glDrawArrays) X(glDrawElementsInstanced) X(glEnable)                   \
    X(glEnableVertexAttribArray) X(glFrontFace) X(glGenBuffers) X(glGenTextures) X(glGenVertexArrays)    \
    X(glGenerateMipmap) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetUniformLocation) \
    X(glLinkProgram) X(glPixelStorei) X(glReadBuffer) X(glReadPixels) X(glScissor) X(glShaderSource)     \
    X(glTexImage2D) X(glTexParameteri) X(glUniform1i) X(glUniform3fv) X(glUniformMatrix4fv)              \
    X(glUseProgram) X(glVertexAttribDivisor) X(glVertexAttribPointer) X(glViewport)

#define DT_FREETYPE_FUNCTIONS(X)                                                                 \
    X(FT_Init_FreeType) X(FT_Done_FreeType) X(FT_New_Face) X(FT_Done_Face) X(FT_Set_Pixel_Sizes) \
    X(FT_Get_Char_Index) X(FT_Load_Glyph)
// clang-format on

namespace engine::render {

#define DT_DECLARE_FUNCTION(name) extern decltype(&::name) name;
DT_SDL_FUNCTIONS(DT_DECLARE_FUNCTION)
DT_GL_FUNCTIONS(DT_DECLARE_FUNCTION)
DT_FREETYPE_FUNCTIONS(DT_DECLARE_FUNCTION)
#undef DT_DECLARE_FUNCTION

class WindowLibraries {
public:
    // Each loads once; false, with the reason in *error when given, if the library or a function
    // is missing (later calls give the same answer).
    static bool LoadSdl(std::string* error = nullptr);
    // The GL functions through SDL_GL_GetProcAddress: call after each context is made current
    // (SDL unloads the GL library with the video subsystem, so a later window may get new ones).
    static bool LoadGl(std::string* error = nullptr);
    static bool LoadFreeType(std::string* error = nullptr);
    static bool SdlLoaded();
};

}  // namespace engine::render
