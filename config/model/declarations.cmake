# Command lines, declarations and deletions, system variables and state feedback.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/declarations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sysvars.cpp)
