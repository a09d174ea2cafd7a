# cmake -DSTAGE=... -DAPP_ID=... -DEXAMPLES=... -DWORK=... -DUPDATE_MIME_DATABASE=... -DGIO=...
#       -DSHARED_MIME_XML=.../freedesktop.org.xml -P
# Lesson files as a desktop sees them: the MIME package that install_layout staged is built into
# a database of its own, next to the shared one, and files of each kind are asked for their type
# the way a file manager asks, by name and by their first bytes.
set(root ${STAGE}/usr)
set(package ${root}/share/mime/packages/${APP_ID}.xml)
if(NOT EXISTS ${package})
  message(FATAL_ERROR "no MIME package at ${package}")
endif()
file(READ ${package} xml)
if(NOT xml MATCHES "<mime-type type=\"([^\"]+)\"")
  message(FATAL_ERROR "${package} defines no type")
endif()
set(lesson ${CMAKE_MATCH_1})

set(errors "")
macro(fail msg)
  string(APPEND errors "  ${msg}\n")
endmacro()

# Nothing from this machine's own databases: the shared definitions and ours, nothing else.
file(REMOVE_RECURSE ${WORK})
set(share ${WORK}/share)
file(COPY ${SHARED_MIME_XML} ${package} DESTINATION ${share}/mime/packages)
file(MAKE_DIRECTORY ${WORK}/home)
set(env ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${share} XDG_DATA_HOME=${WORK}/home GIO_USE_VFS=local)

# update-mime-database names a fault in a package on standard output and still succeeds.
execute_process(COMMAND ${env} ${UPDATE_MIME_DATABASE} ${share}/mime
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "update-mime-database refuses part of ${APP_ID}.xml:\n${out}${err}")
endif()

# A lesson is JSON to whatever knows no better, and shows the icon that is installed for it.
file(READ ${share}/mime/subclasses subclasses)
if(NOT subclasses MATCHES "(^|\n)${lesson} application/json\n")
  fail("${lesson} is not a kind of application/json")
endif()
file(READ ${share}/mime/icons icons)
if(NOT icons MATCHES "(^|\n)${lesson}:([^\n]+)\n")
  fail("the database gives ${lesson} no icon of its own")
else()
  set(icon ${CMAKE_MATCH_2})
  foreach(n 16 48)
    if(NOT EXISTS ${root}/share/icons/hicolor/${n}x${n}/mimetypes/${icon}.png)
      fail("the database's icon '${icon}' is not installed at ${n}x${n}")
    endif()
  endforeach()
endif()

# Files and the type each must get. A .json name is JSON's and ours alike, so the content
# decides; without a name the content alone does; *.korvidan.json is ours whatever it holds.
set(files ${WORK}/files)
set(cases "")
macro(expect name type)
  list(APPEND cases "${name}" "${type}")
endmacro()
macro(put name text type)
  file(WRITE ${files}/${name} "${text}")
  expect(${name} ${type})
endmacro()

file(GLOB examples ${EXAMPLES}/*.json)
if(NOT examples)
  message(FATAL_ERROR "no example lessons in ${EXAMPLES}")
endif()
foreach(src ${examples})
  get_filename_component(name ${src} NAME)
  string(REGEX REPLACE "\\.json$" "" stem "${name}")
  configure_file(${src} ${files}/${name} COPYONLY)
  configure_file(${src} ${files}/${stem} COPYONLY)
  expect(${name} ${lesson})
  expect(${stem} ${lesson})
endforeach()

# As the program saves a lesson: keys in alphabetical order, the format after the elements.
put(saved.json [=[{
    "combinations": [
    ],
    "defaults": {
        "lambda": 0.001,
        "mission": 500,
        "p": 0.9
    },
    "elements": [
        {
            "id": "pump",
            "name": {
                "en": "Pump",
                "ru": "Насос"
            }
        },
        {
            "id": "valve"
        }
    ],
    "format": "korvidan-lesson",
    "structures": [
        {
            "id": "line",
            "logic": {
                "series": [
                    {
                        "element": "pump"
                    },
                    {
                        "element": "valve"
                    }
                ]
            }
        }
    ],
    "title": "",
    "version": 1
}
]=] ${lesson})
put(compact.json [=[{"format":"korvidan-lesson","version":1,"title":"","elements":[{"id":"a"}],"structures":[{"id":"s","logic":{"element":"a"}}]}]=] ${lesson})
# A long title ahead of the format, which still begins inside the first 4 KiB that desktops read.
string(REPEAT "x" 3900 long)
put(long-title.json "{\"title\": \"${long}\", \"format\": \"korvidan-lesson\", \"version\": 1}\n" ${lesson})
put(draft.korvidan.json "{}\n" ${lesson})
put(report.json "{\n    \"format\": \"korvidan-lesson-report\",\n    \"version\": 1\n}\n" application/json)
put(other.json "{\"format\": \"other\", \"title\": \"korvidan-lesson\"}\n" application/json)
put(settings.json "{\"width\": 800}\n" application/json)

list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET cases ${i} name)
  list(GET cases ${j} want)
  execute_process(COMMAND ${env} ${GIO} info -a standard::content-type ${files}/${name}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "standard::content-type: ([^\n]+)")
    fail("gio info ${name}: ${out}${err}")
  elseif(NOT CMAKE_MATCH_1 STREQUAL want)
    fail("${name} is taken for ${CMAKE_MATCH_1}, not ${want}")
  endif()
endforeach()

if(errors)
  message(FATAL_ERROR "lesson files are not recognised as they should be:\n${errors}")
endif()
math(EXPR count "${n} / 2")
message(STATUS "lesson file type ok: ${count} files")
