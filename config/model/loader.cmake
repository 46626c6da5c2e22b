# The project loader.
target_sources(qxvek_model PRIVATE ${CMAKE_CURRENT_LIST_DIR}/loader/commdat_loader.cpp)
