#The counter calls by which the configuration side shows traffic rates.
target_sources(mx32 PRIVATE ${CMAKE_CURRENT_LIST_DIR} / counters.cpp)
