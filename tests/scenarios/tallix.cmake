# Scenario scripts of the calculator, run on the headless host and compared with their expected lines.
file(GLOB TALLIX_SCENARIOS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/scenarios/tallix_*)
foreach(dir ${TALLIX_SCENARIOS})
    if(IS_DIRECTORY ${dir})
        get_filename_component(name ${dir} NAME)
        add_test(NAME scenario_${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/scenarios/run.sh ${name} $<TARGET_FILE:tallix>)
        # Without its shots the screen is left undrawn; the run must print and end the same.
        add_test(NAME scenario_${name}_without_shots
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/scenarios/run.sh ${name} $<TARGET_FILE:tallix> --without-shots)
    endif()
endforeach()
