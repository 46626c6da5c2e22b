# The dialog views: the declarative toolkit, the generic view and, in a folder
# of its own each, the families of dialogs (every source of a family folder is
# taken).
file(GLOB qxvek_view_families CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*/*.cpp)
target_sources(qxvek_views PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/viewdecl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route.cpp
    ${CMAKE_CURRENT_LIST_DIR}/formops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/declaredbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/currecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/validator.cpp
    ${qxvek_view_families})
