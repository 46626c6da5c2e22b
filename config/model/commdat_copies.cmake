# The two copies of COMM.DAT, replaced together.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE ${CMAKE_CURRENT_LIST_DIR}/writer/commdat_copies.cpp)
