# The stand-in manager's own network, equipment, frame and request objects.
target_sources(mx32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/framework_impl.cpp)
