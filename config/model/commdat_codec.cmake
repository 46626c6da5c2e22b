# The COMM.DAT line codec: lines formed from and parsed into the tree's
# elements, their sub-field helpers and the number and name helpers.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/commdat_codec/commdat_fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commdat_codec/commdat_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commdat_codec/commdat_network.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commdat_codec/commdat_trace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commdat_codec/commdat_mask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commdat_codec/commdat_eqt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commdat_codec/commdat_frame.cpp)
