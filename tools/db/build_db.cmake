# Runs the SQL files, in the given order and in one transaction, into a fresh database and
# moves it into place only when every statement succeeded.
# Inputs: SQLITE3 (the command-line program), OUTPUT, SQL_FILES (a list).
set(work ${OUTPUT}.building)
set(script ${OUTPUT}.sql)
file(REMOVE ${work} ${script})
file(WRITE ${script} ".bail on\nBEGIN;\n")
foreach(sql ${SQL_FILES})
  file(READ ${sql} text)
  file(APPEND ${script} "${text}\n")
endforeach()
file(APPEND ${script} "COMMIT;\nVACUUM;\n")
execute_process(COMMAND ${SQLITE3} ${work} INPUT_FILE ${script} RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE ${script})
if(NOT result EQUAL 0 OR errors)
  file(REMOVE ${work})
  message(FATAL_ERROR "badminton.db: ${errors}")
endif()
file(RENAME ${work} ${OUTPUT})
