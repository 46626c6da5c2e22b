# The handle and user-attribute calls used by the configuration side.
target_sources(mx32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/attributes.cpp)
