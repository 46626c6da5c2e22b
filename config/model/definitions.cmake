# Definition and parameter files, project paths and files, the project's lock
# on its folder, the record
# look-ups and the new-network dialog's card and protocol lists.
target_sources(qxvek_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/definitions/defrecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/definitions/definitions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/definitions/definitions_env.cpp
    ${CMAKE_CURRENT_LIST_DIR}/definitions/prmfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/definitions/projectlock.cpp)
