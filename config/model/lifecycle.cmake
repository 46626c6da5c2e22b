# Library and project life cycle: the exports, ReloadProject and
# ClearConfiguration.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/lifecycle/lifecycle.cpp)
