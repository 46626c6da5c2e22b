target_sources(qxkrnl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ccriticalsection.cpp)
