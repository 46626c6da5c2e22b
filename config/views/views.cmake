# The dialog views: the declarative framework, the generic view and the
# declarations of the dialogs.
include(${CMAKE_CURRENT_LIST_DIR}/../model/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/viewdecl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/declaredbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/currecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/netfragments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/validator.cpp)
