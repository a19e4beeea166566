# Third-party libraries, all from Debian packages (see scripts/setup).
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(fmt REQUIRED)
find_package(PNG REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Freetype REQUIRED)
# MD5 of bundle contents (engine::Hash128).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
# Debian ships cpp-httplib as a compiled library; its header must see the same switches.
find_library(HTTPLIB_LIB cpp-httplib REQUIRED)

# Start-up: SQLite, libcrypto, libpng and zlib link as the static archives their -dev packages ship;
# curl (platform/engine/net/CurlLibrary.h) and the window stack (platform/render/WindowLibraries.h)
# are opened with dlopen when first used, so only their headers are taken here. The archives'
# symbols stay private to each program (--exclude-libs): a shared libcrypto or zlib that curl or
# cpp-httplib bring keeps its own copy. See "Start-up rules" in docs/design-notes.md.
foreach(lib sqlite3 crypto png16 z)
  find_library(DT_STATIC_${lib} lib${lib}.a REQUIRED)
endforeach()
get_target_property(DT_CURL_INCLUDES CURL::libcurl INTERFACE_INCLUDE_DIRECTORIES)

add_library(dt_third_party INTERFACE)
add_library(dt::third_party ALIAS dt_third_party)
target_include_directories(dt_third_party SYSTEM INTERFACE ${RECAST_INCLUDE_DIR} ${DT_CURL_INCLUDES}
  ${SQLite3_INCLUDE_DIRS} ${OPENSSL_INCLUDE_DIR} ${PNG_INCLUDE_DIRS})
target_link_libraries(dt_third_party INTERFACE
  glm::glm nlohmann_json::nlohmann_json fmt::fmt
  ${DT_STATIC_sqlite3} ${DT_STATIC_crypto} ${DT_STATIC_png16} ${DT_STATIC_z} m ${CMAKE_DL_LIBS}
  ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB} Threads::Threads)
target_link_options(dt_third_party INTERFACE
  LINKER:--exclude-libs,libsqlite3.a:libcrypto.a:libpng16.a:libz.a LINKER:--as-needed)
target_compile_definitions(dt_third_party INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# SDL and OpenGL headers only (dlopen'd by the window backend); dt::sdl_link links SDL for tests
# that call it themselves.
add_library(dt_sdl INTERFACE)
add_library(dt::sdl ALIAS dt_sdl)
add_library(dt_sdl_link INTERFACE)
add_library(dt::sdl_link ALIAS dt_sdl_link)
if(TARGET SDL2::SDL2)
  get_target_property(DT_SDL_INCLUDES SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
  target_link_libraries(dt_sdl_link INTERFACE SDL2::SDL2)
else()
  set(DT_SDL_INCLUDES ${SDL2_INCLUDE_DIRS})
  target_link_libraries(dt_sdl_link INTERFACE ${SDL2_LIBRARIES})
endif()
get_target_property(DT_GL_INCLUDES OpenGL::GL INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(dt_sdl SYSTEM INTERFACE ${DT_SDL_INCLUDES}
  $<$<BOOL:${DT_GL_INCLUDES}>:${DT_GL_INCLUDES}>)

add_library(dt_httplib INTERFACE)
add_library(dt::httplib ALIAS dt_httplib)
target_include_directories(dt_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(dt_httplib INTERFACE ${HTTPLIB_LIB} Threads::Threads)
target_compile_definitions(dt_httplib INTERFACE
  CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT)

# FreeType rasterises the UI font atlas of the window backend (headers only: dlopen'd).
add_library(dt_freetype INTERFACE)
add_library(dt::freetype ALIAS dt_freetype)
get_target_property(DT_FREETYPE_INCLUDES Freetype::Freetype INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(dt_freetype SYSTEM INTERFACE ${DT_FREETYPE_INCLUDES})
