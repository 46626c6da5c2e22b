# Makes the engine files of cards 3 to 255 (9 aside, built on its own) from SOURCE, in
# DIRECTORY: copies without debug sections when STRIP names a strip program.
foreach(card RANGE 3 255)
    if(card EQUAL 9)
        continue()
    endif()
    set(target ${DIRECTORY}/libFipEngin_${card}.so)
    if(STRIP)
        execute_process(COMMAND ${STRIP} --strip-debug -o ${target} ${SOURCE}
                        RESULT_VARIABLE result)
    else()
        file(COPY_FILE ${SOURCE} ${target} RESULT result)
    endif()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot make ${target}")
    endif()
endforeach()
