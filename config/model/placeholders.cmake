# SCAFFOLDING: placeholder form classes and CreateForms, until the form and
# main-window parts land; those parts delete this fragment with its sources.
include(${CMAKE_CURRENT_LIST_DIR}/objects.cmake)
target_sources(qxvek_model PRIVATE ${CMAKE_CURRENT_LIST_DIR}/placeholders.cpp)
