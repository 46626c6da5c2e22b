# The network, frame, address-zone and equipment form bases and the network,
# frame and address-zone forms.
target_sources(qxvek_editor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/network/fbase_res.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network/fres.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/fbase_trame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/ftrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/ftrame_remote.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/ftrame_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame/ftrame_legacy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fbase_adr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr_own.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr_point.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zone/fadr10.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equipment/fbase_eqt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network/fresboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network/fresparam.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network/fresserial.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network/fresstation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network/freslink.cpp)
