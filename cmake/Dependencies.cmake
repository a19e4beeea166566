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

add_library(dt_third_party INTERFACE)
add_library(dt::third_party ALIAS dt_third_party)
target_include_directories(dt_third_party SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(dt_third_party INTERFACE
  glm::glm nlohmann_json::nlohmann_json SQLite::SQLite3 CURL::libcurl fmt::fmt PNG::PNG OpenSSL::Crypto
  ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB} Threads::Threads)
target_compile_definitions(dt_third_party INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

add_library(dt_sdl INTERFACE)
add_library(dt::sdl ALIAS dt_sdl)
if(TARGET SDL2::SDL2)
  target_link_libraries(dt_sdl INTERFACE SDL2::SDL2 OpenGL::GL)
else()
  target_include_directories(dt_sdl SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})
  target_link_libraries(dt_sdl INTERFACE ${SDL2_LIBRARIES} OpenGL::GL)
endif()

add_library(dt_httplib INTERFACE)
add_library(dt::httplib ALIAS dt_httplib)
target_include_directories(dt_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(dt_httplib INTERFACE ${HTTPLIB_LIB} Threads::Threads)
target_compile_definitions(dt_httplib INTERFACE
  CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT)

# FreeType rasterises the UI font atlas of the window backend.
add_library(dt_freetype INTERFACE)
add_library(dt::freetype ALIAS dt_freetype)
target_link_libraries(dt_freetype INTERFACE Freetype::Freetype)
