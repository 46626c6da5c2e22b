# The project writer: renumbering and the two copies of COMM.DAT, replaced
# together.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/writer/commdat_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/writer/commdat_copies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/writer/refused_copy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/writer/save_failure.cpp)
