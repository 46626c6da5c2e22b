# The model's sources are compiled once into the object library qxvek_model,
# which goes whole into libqxvek.so and which the model's tests link directly
# (the library itself shows only its exports). Every fragment of config/model
# includes this file first and adds its sources to qxvek_model.
include_guard(GLOBAL)
add_library(qxvek_model OBJECT)
set_target_properties(qxvek_model PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(qxvek_model PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qxvek_model PUBLIC qxbase qxjournal qxkrnl qxkrnl2 zeqxc qxuiu qxcvmfc mx32 qxpapi qxShrdCfg)
target_sources(qxvek PRIVATE $<TARGET_OBJECTS:qxvek_model>)
target_link_libraries(qxvek PUBLIC qxbase qxjournal qxkrnl qxkrnl2 zeqxc qxuiu qxcvmfc mx32 qxpapi qxShrdCfg)
