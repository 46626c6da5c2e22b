# The form kit, the form registry (maps protocol codes to the form instances
# of the context), the controllers install and the main window.
target_sources(qxvek_editor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit/levelparams.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit/formrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit/parambox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit/familyform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit/lostcharacters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit/keptext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/install.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/cfgcom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/cfgcarte.cpp)
# The name check's regular-expression match is the host's Kbt library.
target_link_libraries(qxvek_editor PUBLIC Kbt)
