# The form registry (maps protocol codes to the form instances of the
# context), the controllers install and the main window; the form kit is the
# floor below (kit/kit.cmake).
target_sources(qxvek_editor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/install.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/cfgcom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/cfgcarte.cpp)
