# The project writer: renumbering and the two copies of COMM.DAT.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE ${CMAKE_CURRENT_LIST_DIR}/writer/commdat_writer.cpp)
