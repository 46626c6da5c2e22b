# The equipment forms, their kit and their own dialogs.
target_sources(qxvek_equipment PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/eqtkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_option.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_ip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_ipaddress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_datatable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_address.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timestamp_group.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_timestamp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redundancy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_redundant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_redundant3.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_address5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_legacy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_cards.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_phone.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_bridge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feqt_typed.cpp)
