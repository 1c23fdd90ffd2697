# The calculator as a web page (tallix.html with its .js, .wasm and .data: resources and fonts), and
# as a node program for the scenario scripts (tallix-node, a wrapper of tallix-node.js).
set(TALLIX_WEB_DIR ${PROJECT_SOURCE_DIR}/platform/hosts/web)
set(TALLIX_FONT_DIR /usr/share/fonts/truetype/dejavu)

# The four faces of DejaVu Sans the program draws with, at the path it opens them by.
set(TALLIX_WEB_FONTS ${CMAKE_BINARY_DIR}/web-fonts)
foreach(face DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
    file(COPY ${TALLIX_FONT_DIR}/${face}.ttf DESTINATION ${TALLIX_WEB_FONTS})
endforeach()

set_target_properties(tallix PROPERTIES SUFFIX ".html")
target_link_options(tallix PRIVATE
    -sNODERAWFS=0 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
    # The wasm's imports and exports keep their names: web.js makes the wait import suspending and
    # the program's main promising (JavaScript promise integration) by them.
    -lexports.js
    -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
    # This emscripten calls its HTML minifier wrongly; the page is small as it is.
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${TALLIX_WEB_DIR}/shell.html"
    # The resources, but the program's icons: the page has no window to show them.
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/Res@/Res" "SHELL:--exclude-file ${CMAKE_BINARY_DIR}/Res/icons"
    "SHELL:--preload-file ${TALLIX_WEB_FONTS}@${TALLIX_FONT_DIR}")
set_property(TARGET tallix APPEND PROPERTY LINK_DEPENDS ${TALLIX_WEB_DIR}/shell.html ${TALLIX_WEB_DIR}/web.js)

add_executable(tallix-node ${PROJECT_SOURCE_DIR}/src/Tallix_GraphEditionEntry.cpp)
target_link_libraries(tallix-node PRIVATE tallix_app osp_main)
set_target_properties(tallix-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(tallix-node resources)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/tallix-node
     CONTENT "#!/bin/sh\nexec ${TALLIX_RUN_NODE} $<TARGET_FILE:tallix-node> --res-dir ${CMAKE_BINARY_DIR}/Res \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The calculator's scenario scripts, unchanged, against the same expected lines as the native program
# (pictures compared by the native build's shotdiff); then the page itself in headless Chromium, every
# scenario run in it and natively side by side.
set(TALLIX_NATIVE_BUILD ${TALLIX_NATIVE_RES}/..)
if(BUILD_TESTING)
    file(GLOB TALLIX_SCENARIOS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/scenarios/tallix_*)
    foreach(dir ${TALLIX_SCENARIOS})
        if(IS_DIRECTORY ${dir})
            get_filename_component(name ${dir} NAME)
            add_test(NAME web_scenario_${name}
                     COMMAND ${PROJECT_SOURCE_DIR}/tests/scenarios/run.sh ${name} ${CMAKE_BINARY_DIR}/tallix-node)
            set_tests_properties(web_scenario_${name} PROPERTIES ENVIRONMENT SHOTDIFF=${TALLIX_NATIVE_BUILD}/shotdiff)
        endif()
    endforeach()
    find_program(TALLIX_CHROMIUM chromium)
    if(TALLIX_CHROMIUM)
        set(PAGE_SCENARIOS)
        foreach(dir ${TALLIX_SCENARIOS})
            if(EXISTS ${dir}/script.txt)
                list(APPEND PAGE_SCENARIOS ${dir})
            endif()
        endforeach()
        add_test(NAME web_page_in_chromium
                 COMMAND node ${PROJECT_SOURCE_DIR}/tests/web/page_test.js ${CMAKE_BINARY_DIR}
                         ${TALLIX_NATIVE_BUILD}/tallix ${PAGE_SCENARIOS})
        set_tests_properties(web_page_in_chromium PROPERTIES RUN_SERIAL ON TIMEOUT 300)
    else()
        message(STATUS "chromium not found: the page is not tested in a browser")
    endif()
endif()
