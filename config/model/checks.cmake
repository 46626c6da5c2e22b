# Checks of single COMM.DAT lines, shared by the loader and the online import,
# and the configuration checks the loader ends with.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/checks/commdat_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks/config_checks.cpp)
