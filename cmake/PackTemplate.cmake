# Packs one print template: the parts every template shares (COMMON) overlaid by the template's own
# folder (TEMPLATE), zipped as OUTPUT. Run with cmake -P; STAGE is a scratch folder.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY "${COMMON}/" DESTINATION "${STAGE}")
file(COPY "${TEMPLATE}/" DESTINATION "${STAGE}")
file(GLOB_RECURSE parts LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT parts)
# The content types first, as packages usually have them.
list(REMOVE_ITEM parts "[Content_Types].xml")
list(PREPEND parts "[Content_Types].xml")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip --mtime=2000-01-01 -- ${parts}
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot pack ${TEMPLATE}")
endif()
