# Library and project life cycle: the exports, ReloadProject and
# ClearConfiguration.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/lifecycle/lifecycle.cpp)
