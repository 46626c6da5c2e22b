# Checks of single COMM.DAT lines, shared by the loader and the online import.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE ${CMAKE_CURRENT_LIST_DIR}/checks/commdat_checks.cpp)
