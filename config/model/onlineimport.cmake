# The online import (DoVEKCommand).
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/import/onlineimport.cpp)
