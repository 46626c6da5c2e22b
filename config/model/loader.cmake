# The project loader and the configuration checks it ends with.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/loader/commdat_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks/config_checks.cpp)
