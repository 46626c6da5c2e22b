# The global context, its shared operations, the checked message formatter,
# the library's own error-log entries and the current selection.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/context/context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/context/sharedops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/context/msgformat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/context/selection.cpp)
