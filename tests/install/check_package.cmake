# cmake -DCONFIG=.../CPackConfig.cmake -DOUT=... -DDPKG_DEB=... -DAPP_ID=... -P
file(REMOVE_RECURSE ${OUT})
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
execute_process(COMMAND ${cmake_bin}/cpack -G DEB --config ${CONFIG} -B ${OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs ${OUT}/*.deb)
if(NOT rc EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
list(GET debs 0 deb)

set(errors "")
execute_process(COMMAND ${DPKG_DEB} -f ${deb} Depends OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
# The font is read at run time, the rest comes from the libraries the program links.
foreach(dep fonts-wine libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libc6)
  if(NOT depends MATCHES "(^|, )${dep}( |,|$)")
    string(APPEND errors "  Depends lacks ${dep}: '${depends}'\n")
  endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE listing)
foreach(f ./usr/lib/korvidan/korvidan ./usr/lib/korvidan/1.bmp ./usr/lib/korvidan/2.bmp
          ./usr/bin/korvidan\ ->\ ../lib/korvidan/korvidan ./usr/share/applications/${APP_ID}.desktop
          ./usr/share/metainfo/${APP_ID}.metainfo.xml ./usr/share/doc/korvidan/copyright
          ./usr/share/doc/korvidan/changelog.gz ./usr/share/icons/hicolor/48x48/apps/${APP_ID}.png
          ./usr/share/mime/packages/${APP_ID}.xml
          ./usr/share/icons/hicolor/16x16/mimetypes/application-x-korvidan-lesson.png
          ./usr/share/icons/hicolor/48x48/mimetypes/application-x-korvidan-lesson.png)
  string(REPLACE "." "\\." re "${f}")
  if(NOT listing MATCHES " ${re}\n")
    string(APPEND errors "  package lacks ${f}\n")
  endif()
endforeach()
if(listing MATCHES " \\./usr/local/")
  string(APPEND errors "  package installs under /usr/local\n")
endif()

if(errors)
  message(FATAL_ERROR "${deb}:\n${errors}")
endif()
message(STATUS "package ok: Depends: ${depends}")
