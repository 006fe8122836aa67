# The web build (emcmake cmake; `make web` drives it): the game as WebAssembly
# for a browser, every library built here from the Debian sources that
# scripts/install-web-deps unpacks into third_party-web/src. Emscripten's own
# OpenAL, WebGL 2 (GLES 3.0) and IDBFS serve audio, drawing and the store.

set(WH_WEB_SRC "${CMAKE_SOURCE_DIR}/third_party-web/src" CACHE PATH "Unpacked library sources")
foreach(dep bullet imgui sqlite3 libsdl2 libstb)
  if(NOT EXISTS "${WH_WEB_SRC}/${dep}")
    message(FATAL_ERROR "${WH_WEB_SRC}/${dep} is missing: run scripts/install-web-deps")
  endif()
endforeach()

# Sized for a phone's download: -Os (smaller than -O2 by about a quarter, at
# a few per cent of frame time). Exceptions are caught (nlohmann-json's parse
# errors in the scene loader).
set(WH_WEB_CFLAGS -Os -fexceptions)
set(WH_WEB_LDFLAGS -fexceptions -sDISABLE_EXCEPTION_CATCHING=0)

# SDL2, with its emscripten video, events, audio and joystick drivers.
set(SDL_SHARED OFF CACHE BOOL "" FORCE)
set(SDL_STATIC ON CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(SDL2_DISABLE_SDL2MAIN ON CACHE BOOL "" FORCE)
set(SDL2_DISABLE_INSTALL ON CACHE BOOL "" FORCE)
add_subdirectory("${WH_WEB_SRC}/libsdl2" "${CMAKE_BINARY_DIR}/sdl2" EXCLUDE_FROM_ALL)

# Bullet: collision, dynamics and its maths (what the desktop build uses).
file(GLOB_RECURSE WH_BULLET_SOURCES
     "${WH_WEB_SRC}/bullet/src/BulletCollision/*.cpp"
     "${WH_WEB_SRC}/bullet/src/BulletDynamics/*.cpp"
     "${WH_WEB_SRC}/bullet/src/LinearMath/*.cpp")
add_library(wh_web_bullet STATIC ${WH_BULLET_SOURCES})
target_include_directories(wh_web_bullet SYSTEM PUBLIC "${WH_WEB_SRC}/bullet/src")
target_compile_options(wh_web_bullet PRIVATE ${WH_WEB_CFLAGS} -w)

# Recast and Detour, when their sources could be fetched.
set(WH_RECAST_DIR "${WH_WEB_SRC}/recastnavigation")
if(EXISTS "${WH_RECAST_DIR}/Recast/Source")
  file(GLOB WH_RECAST_SOURCES "${WH_RECAST_DIR}/Recast/Source/*.cpp" "${WH_RECAST_DIR}/Detour/Source/*.cpp")
  add_library(wh_web_recast STATIC ${WH_RECAST_SOURCES})
  target_include_directories(wh_web_recast SYSTEM PUBLIC "${WH_RECAST_DIR}/Recast/Include"
                                                         "${WH_RECAST_DIR}/Detour/Include")
  target_compile_options(wh_web_recast PRIVATE ${WH_WEB_CFLAGS} -w)
  set(WH_WEB_HAVE_RECAST ON)
else()
  message(WARNING "No Recast/Detour sources in ${WH_RECAST_DIR}: the web build has no navigation mesh")
  set(WH_WEB_HAVE_RECAST OFF)
endif()

# Dear ImGui with its OpenGL 3 backend on GLES 3.0.
set(WH_IMGUI "${WH_WEB_SRC}/imgui")
add_library(wh_web_imgui STATIC
  "${WH_IMGUI}/imgui.cpp" "${WH_IMGUI}/imgui_draw.cpp" "${WH_IMGUI}/imgui_tables.cpp"
  "${WH_IMGUI}/imgui_widgets.cpp" "${WH_IMGUI}/backends/imgui_impl_opengl3.cpp")
target_include_directories(wh_web_imgui SYSTEM PUBLIC "${WH_IMGUI}")
target_compile_definitions(wh_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(wh_web_imgui PRIVATE ${WH_WEB_CFLAGS} -w)

# SQLite from the amalgamation install-web-deps generates from the source tree.
# Single-threaded; the store keeps WAL in exclusive locking mode, so no
# shared-memory file is needed.
set(WH_SQLITE_AMALG "${WH_WEB_SRC}/sqlite3-amalgamation")
add_library(wh_web_sqlite STATIC "${WH_SQLITE_AMALG}/sqlite3.c")
target_include_directories(wh_web_sqlite SYSTEM PUBLIC "${WH_SQLITE_AMALG}")
target_compile_definitions(wh_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                                 SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(wh_web_sqlite PRIVATE ${WH_WEB_CFLAGS} -w)

# stb: the image reader and PNG writer the renderer uses.
add_library(wh_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/stb_impl.c")
target_include_directories(wh_web_stb SYSTEM PUBLIC "${WH_WEB_SRC}/libstb")
target_compile_options(wh_web_stb PRIVATE ${WH_WEB_CFLAGS} -w)

# nlohmann-json is header-only: the desktop build's headers, copied apart so
# that nothing else of the host's /usr/include reaches emcc.
find_path(WH_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY "${WH_JSON_INCLUDE}/nlohmann" DESTINATION "${CMAKE_BINARY_DIR}/json-include")
add_library(wh_web_json INTERFACE)
target_include_directories(wh_web_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/json-include")

# The engine and the game, as on the desktop.
add_compile_options(-Wall -Wextra)
file(GLOB_RECURSE WH_ENGINE_SOURCES CONFIGURE_DEPENDS src/common/*.cpp src/engine/*.cpp src/engine/*.c)
add_library(wh_engine STATIC ${WH_ENGINE_SOURCES})
target_include_directories(wh_engine PUBLIC src)
# <coroutine> on top of this libc++'s <experimental/coroutine>.
target_include_directories(wh_engine SYSTEM PUBLIC "${CMAKE_SOURCE_DIR}/web/include")
target_compile_options(wh_engine PUBLIC -Wno-deprecated-experimental-coroutine)
target_compile_definitions(wh_engine PUBLIC WH_CONTENT_DIR="/content")
if(NOT WH_WEB_HAVE_RECAST)
  target_compile_definitions(wh_engine PRIVATE WH_NO_NAVMESH)
endif()
target_compile_options(wh_engine PUBLIC ${WH_WEB_CFLAGS})
target_link_libraries(wh_engine PUBLIC wh_web_json
  PRIVATE SDL2::SDL2-static wh_web_bullet wh_web_imgui wh_web_sqlite wh_web_stb
          $<$<BOOL:${WH_WEB_HAVE_RECAST}>:wh_web_recast>)

# Components register themselves with static registrars, so the game's
# libraries are linked whole (CMake knows no such feature for emscripten).
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
include(cmake/game_libraries.cmake)

# The two DejaVu faces, cut to the characters the game draws: Dear ImGui
# bakes only Latin-1 (U+0020-U+00FF, its default range) into the atlas and
# reads neither hinting nor layout tables, so the cut draws every text the
# same at a twentieth of the size. Without fonttools the whole faces go in.
set(WH_FONT_DIR /usr/share/fonts/truetype/dejavu)
find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(WH_PYFTSUBSET pyftsubset)
set(WH_WEB_FONTS "${WH_FONT_DIR}")
set(WH_WEB_FONT_FILES "")
if(WH_PYFTSUBSET)
  set(WH_WEB_FONTS "${CMAKE_BINARY_DIR}/fonts")
  foreach(face DejaVuSans DejaVuSans-Bold)
    add_custom_command(OUTPUT "${WH_WEB_FONTS}/${face}.ttf"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${WH_WEB_FONTS}"
      COMMAND ${WH_PYFTSUBSET} "${WH_FONT_DIR}/${face}.ttf"
              --unicodes=U+0020-00FF --no-hinting --layout-features= --drop-tables+=kern,GPOS,GSUB,GDEF
              "--output-file=${WH_WEB_FONTS}/${face}.ttf"
      DEPENDS "${WH_FONT_DIR}/${face}.ttf" VERBATIM)
    list(APPEND WH_WEB_FONT_FILES "${WH_WEB_FONTS}/${face}.ttf")
  endforeach()
endif()
if(WH_WEB_FONTS STREQUAL WH_FONT_DIR)
  message(WARNING "fonttools is missing (scripts/install-web-deps): the web build packs the whole DejaVu faces")
endif()
add_custom_target(wh_web_fonts DEPENDS ${WH_WEB_FONT_FILES})

# wildhood.js + wildhood.wasm + wildhood.data (the packed content and fonts);
# web/index.html is the page that loads them. -Os at the link runs
# Binaryen's optimiser for size too; names are left out (no -g).
add_executable(wildhood src/app/main.cpp)
add_dependencies(wildhood wh_web_fonts)
set_target_properties(wildhood PROPERTIES SUFFIX ".js")
target_link_libraries(wildhood PRIVATE wh_all)
target_link_options(wildhood PRIVATE ${WH_WEB_LDFLAGS} -Os
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall']"
  -lopenal "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/store-pre.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage-keep.js"
  # The generators of content (Python) are not the game's.
  "SHELL:--exclude-file *.py"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${WH_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${WH_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# A changed pre-js, content file or font links the game again.
file(GLOB_RECURSE WH_CONTENT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET wildhood APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/store-pre.js"
  "${CMAKE_SOURCE_DIR}/web/storage-keep.js" ${WH_CONTENT_FILES}
                                                          ${WH_WEB_FONT_FILES})

# The folder a server hands out (scripts/web-pack): the page with the build's
# version and file sizes written in, the service worker that keeps the build
# for offline starts, the app manifest and icons, and every file beside a
# brotli- and a gzip-compressed copy. `make web` builds this target.
get_target_property(WH_WEB_OUT wildhood RUNTIME_OUTPUT_DIRECTORY)
if(NOT WH_WEB_OUT)
  set(WH_WEB_OUT "${CMAKE_BINARY_DIR}")
endif()
set(WH_WEB_PAGE_FILES "${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_SOURCE_DIR}/web/sw.js"
                      "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${CMAKE_SOURCE_DIR}/content/icon/make_icon.py"
                      "${CMAKE_SOURCE_DIR}/scripts/web-pack")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/web-pack.stamp"
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/scripts/web-pack" "${CMAKE_SOURCE_DIR}" "${WH_WEB_OUT}"
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/web-pack.stamp"
  DEPENDS wildhood ${WH_WEB_PAGE_FILES} VERBATIM)
add_custom_target(wh_web_pack ALL DEPENDS "${CMAKE_BINARY_DIR}/web-pack.stamp")
