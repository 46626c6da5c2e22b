# The equipment form base and the equipment forms with their own dialogs.
include(${CMAKE_CURRENT_LIST_DIR}/../model/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fbase_eqt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eqtkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_option.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_bridge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_typed.cpp)
