# The network and frame form bases and the forms with their own dialogs.
include(${CMAKE_CURRENT_LIST_DIR}/../model/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fbase_res.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fres.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fbase_trame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ftrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ftrame_remote.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ftrame_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ftrame_legacy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fbase_adr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr_own.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr_point.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadr10.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fresboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fresparam.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fresserial.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fresstation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/freslink.cpp)
