# The form kit: the table-driven form base, the family forms' generic part,
# the level forms' parameters and the parameter box (every source of the
# folder is taken).
file(GLOB qxvek_kit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(qxvek_kit PRIVATE ${qxvek_kit_sources})
# The name check's regular-expression match is the host's Kbt library.
target_link_libraries(qxvek_kit PUBLIC Kbt)
