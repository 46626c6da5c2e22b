# Import of a configuration file and apply of the project's COMM.DAT.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/import/cfgimport.cpp)
