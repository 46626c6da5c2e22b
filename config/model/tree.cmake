# Configuration tree: elements, names with a length word, definition records,
# the tree and list-pair wrappers and the element initialisers.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tree/elements.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree/initialisers.cpp)
