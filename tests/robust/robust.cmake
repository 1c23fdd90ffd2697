# Whole-program checks of the calculator: special files where it reads, kills while it saves.
add_test(NAME robust_special_files
         COMMAND ${PROJECT_SOURCE_DIR}/tests/robust/special_files.sh $<TARGET_FILE:tallix> ${CMAKE_BINARY_DIR}/Res)
add_test(NAME robust_kill_during_save COMMAND ${PROJECT_SOURCE_DIR}/tests/robust/kill_during_save.sh $<TARGET_FILE:tallix> 6)
add_test(NAME robust_scripts_and_options
         COMMAND ${PROJECT_SOURCE_DIR}/tests/robust/scripts_and_options.sh $<TARGET_FILE:tallix>)
add_test(NAME robust_storage_notices COMMAND ${PROJECT_SOURCE_DIR}/tests/robust/storage_notices.sh $<TARGET_FILE:tallix>)
