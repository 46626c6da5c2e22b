# Import of a configuration file and apply of the project's COMM.DAT, and the
# online import (DoVEKCommand).
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/import/cfgimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/import/onlineimport.cpp)
