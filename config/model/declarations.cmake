# Command lines, declarations and deletions, system variables and state feedback.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/declarations/commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/declarations/declarations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/declarations/sysvars.cpp)
