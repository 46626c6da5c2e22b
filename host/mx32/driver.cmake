# The services that protocol drivers call, their class framework and the test side.
target_sources(mx32 PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/mx32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/framework.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tables.cpp)
# Journal lines escape their text as the journal does.
target_link_libraries(mx32 PRIVATE qxjournal)
