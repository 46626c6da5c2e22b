# Live operations on the manager's objects, the manager's mode and name
# translation.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/liveops/liveops.cpp)
