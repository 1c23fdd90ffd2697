# The browser build: the same sources compiled by emscripten against the libraries that
# scripts/build-web-deps.sh made for WebAssembly (TALLIX_WEB_PREFIX), the resources taken from a
# native build (TALLIX_NATIVE_RES, drawn by its resgen), programs and tests run by node.
set(TALLIX_WEB_PREFIX "" CACHE PATH "Where build-web-deps.sh installed the WebAssembly libraries")
set(TALLIX_NATIVE_RES "" CACHE PATH "The Res folder of a native build")
if(NOT EXISTS "${TALLIX_WEB_PREFIX}/lib/pkgconfig/cairo.pc")
    message(FATAL_ERROR "No WebAssembly libraries in '${TALLIX_WEB_PREFIX}': build them with scripts/build-web-deps.sh")
endif()
if(NOT EXISTS "${TALLIX_NATIVE_RES}/sounds/A2.mp3")
    message(FATAL_ERROR "No native resources in '${TALLIX_NATIVE_RES}': build the release preset first")
endif()

# What pkg-config found in another prefix (build-web-deps.sh makes one per version of the libraries)
# is looked up again.
if(NOT TALLIX_WEB_PREFIX STREQUAL "${TALLIX_WEB_PREFIX_FOUND}")
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(variable ${cached})
        if(variable MATCHES "^(pkgcfg_lib_|__pkg_config_checked_)")
            unset(${variable} CACHE)
        endif()
    endforeach()
    set(TALLIX_WEB_PREFIX_FOUND ${TALLIX_WEB_PREFIX} CACHE INTERNAL "The prefix pkg-config's findings are of")
endif()

# pkg-config and find_library see the WebAssembly libraries only, never the machine's own.
list(APPEND CMAKE_FIND_ROOT_PATH ${TALLIX_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} "${TALLIX_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The header-only JSON library, found by find_package in the prefix's folder of it.
set(TALLIX_WEB_CMAKE ${CMAKE_BINARY_DIR}/web-packages)
file(WRITE ${TALLIX_WEB_CMAKE}/nlohmann_jsonConfig.cmake
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
     "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${TALLIX_WEB_PREFIX}/include\")\n"
     "endif()\n")
set(nlohmann_json_DIR ${TALLIX_WEB_CMAKE} CACHE PATH "" FORCE)
# Sources that include it without linking the package (the native build has it in /usr/include).
include_directories(SYSTEM ${TALLIX_WEB_PREFIX}/include)

# Exceptions (the program catches some) as WebAssembly's own: no call goes out to JavaScript and back
# to be able to throw. The page's waits suspend the program through JavaScript promise integration
# (WebPage.cmake), which needs no instrumented code. The C libraries keep emscripten's setjmp. (Every
# call through a function pointer must match the function's type: build-web-deps.sh mends cairo's
# that do not.)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fwasm-exceptions>)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# Compiled for size: the page loads all of the code. The page (the target tallix) is linked for speed,
# which is hardly larger once compressed: each key runs much of its drawing code.
add_compile_options(-Os)
# With WebAssembly's 128-bit vectors where the compiler finds them, as the native build has SSE2: every
# browser the page runs in (it needs promise integration) has them.
add_compile_options(-msimd128)
add_link_options($<IF:$<STREQUAL:$<TARGET_PROPERTY:NAME>,tallix>,-O3,-Oz>)
# Every program runs under node on the real file system and returns its exit code; the page
# (WebPage.cmake) sets its own environment over this.
add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node --pre-js ${CMAKE_CURRENT_LIST_DIR}/web.js)

# node runs the programs: without its own fetch (node 20's cannot load the .wasm file), with the
# compiler's and the test harness's modules (the HTML parser) on its path.
set(TALLIX_WEB_NODE_MODULES "${TALLIX_WEB_PREFIX}/node/node_modules")
set(TALLIX_RUN_NODE ${CMAKE_BINARY_DIR}/run-node)
file(WRITE ${TALLIX_RUN_NODE}
     "#!/bin/sh\nNODE_PATH=${TALLIX_WEB_NODE_MODULES}:/usr/share/nodejs exec node --no-experimental-fetch \"$@\"\n")
file(CHMOD ${TALLIX_RUN_NODE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLIX_RUN_NODE})

# The resources of the native build, copied beside the programs.
add_custom_target(resources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${TALLIX_NATIVE_RES} ${CMAKE_BINARY_DIR}/Res
    COMMENT "Copying the native build's resources")

# GoogleTest from its Debian sources, built for WebAssembly.
if(BUILD_TESTING)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
