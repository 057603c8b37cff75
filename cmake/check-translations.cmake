# Fails when a translation is out of date: lupdate, run into a copy of each .ts file, finds a text
# of the sources that has no translation (unfinished), or a translation whose text the sources no
# longer have (vanished, obsolete). `cmake --build BUILD --target update_translations` brings them
# into the .ts files, for a translator to finish in Qt Linguist.
#   cmake -DLUPDATE=PATH -DARGUMENTS=A|B|... -DTRANSLATIONS=X.ts|... -DCOPY_DIR=DIR -P check-translations.cmake
# run from the top of the sources. Lists are separated by "|".
string(REPLACE "|" ";" ARGUMENTS "${ARGUMENTS}")
string(REPLACE "|" ";" TRANSLATIONS "${TRANSLATIONS}")
file(REMOVE_RECURSE "${COPY_DIR}")
file(MAKE_DIRECTORY "${COPY_DIR}")
set(stale "")
foreach(translation IN LISTS TRANSLATIONS)
  get_filename_component(name "${translation}" NAME)
  set(copy "${COPY_DIR}/${name}")
  file(COPY "${translation}" DESTINATION "${COPY_DIR}")
  execute_process(COMMAND "${LUPDATE}" ${ARGUMENTS} -ts "${copy}"
                  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${output}")
  endif()
  file(READ "${copy}" text)
  string(REGEX MATCHALL "<source>[^<]*</source>[^<]*(<comment>[^<]*</comment>[^<]*)?<translation type=\"(unfinished|vanished|obsolete)\""
         entries "${text}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^<source>([^<]*)</source>.*type=\"([a-z]+)\"$" "  \\2: \\1" entry "${entry}")
    string(APPEND stale "${name}${entry}\n")
  endforeach()
endforeach()
if(stale)
  message(FATAL_ERROR "The translations are out of date; build the target update_translations and translate:\n${stale}")
endif()
message(STATUS "Every text of the sources is translated, and no translation is left over.")
