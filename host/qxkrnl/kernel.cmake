# The kernel's tree and lists, reader/writer lock, settings, file and text
# helpers, reports and the in-memory variable manager.
target_sources(qxkrnl PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/arbre.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kernel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rwlock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/varmgr.cpp)
target_link_libraries(qxkrnl PUBLIC qxjournal)
