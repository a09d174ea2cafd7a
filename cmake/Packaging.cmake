# Installation (program, desktop entry, icons, AppStream metadata, lesson file type, man page,
# Debian docs) and the Debian package built by `cpack -G DEB` (`make package`).
include(GNUInstallDirs)

set(KORVIDAN_APP_ID org.korvidan.Korvidan)
set(KORVIDAN_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(KORVIDAN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvidan)

# The theory window reads its page files from the directory of the executable itself (a link's
# directory does not count: Qt resolves the link). So the executable lives with its pages in a
# directory of its own, and bin/korvidan is a relative link to it.
set(KORVIDAN_PROGRAM_DIR lib/korvidan)
install(TARGETS korvidan RUNTIME DESTINATION ${KORVIDAN_PROGRAM_DIR})
install(FILES ${KORVIDAN_PAGE_FILES} DESTINATION ${KORVIDAN_PROGRAM_DIR})
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
file(CREATE_LINK ../${KORVIDAN_PROGRAM_DIR}/korvidan ${PROJECT_BINARY_DIR}/packaging/korvidan SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/packaging/korvidan DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KORVIDAN_DATA_DIR}/${KORVIDAN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${KORVIDAN_DATA_DIR}/${KORVIDAN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The example lessons, for teachers to open and copy; the program also holds them in its resources.
file(GLOB KORVIDAN_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/lessons/examples/*.json)
install(FILES ${KORVIDAN_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/korvidan/examples)

# Whatever sizes the picture generator produced; installed under the application id, which is
# the desktop entry's Icon= name.
file(GLOB KORVIDAN_ICONS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets/icons/hicolor
  ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/*/apps/korvidan.png)
foreach(icon ${KORVIDAN_ICONS})
  get_filename_component(dir ${icon} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/${icon}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${dir} RENAME ${KORVIDAN_APP_ID}.png)
endforeach()

# Lesson files on a desktop: their MIME type, a shared-mime-info package under the application
# id, and the file icon that the picture generator draws at the application icon's sizes.
install(FILES ${KORVIDAN_DATA_DIR}/${KORVIDAN_APP_ID}.mime.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages RENAME ${KORVIDAN_APP_ID}.xml)
file(GLOB KORVIDAN_FILE_ICONS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets/icons/hicolor
  ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/*/mimetypes/*.png)
foreach(icon ${KORVIDAN_FILE_ICONS})
  get_filename_component(dir ${icon} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/${icon}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${dir})
endforeach()

# Man page and Debian changelog, compressed as Debian wants them: gzip -9, no name or time stamp.
set(KORVIDAN_GZ_DIR ${PROJECT_BINARY_DIR}/packaging)
configure_file(${KORVIDAN_DATA_DIR}/changelog.in ${KORVIDAN_GZ_DIR}/changelog @ONLY)
configure_file(${KORVIDAN_DATA_DIR}/korvidan.1 ${KORVIDAN_GZ_DIR}/korvidan.1 COPYONLY)
foreach(f changelog korvidan.1)
  add_custom_command(OUTPUT ${KORVIDAN_GZ_DIR}/${f}.gz
    COMMAND gzip -9nf -k ${f}
    DEPENDS ${KORVIDAN_GZ_DIR}/${f}
    WORKING_DIRECTORY ${KORVIDAN_GZ_DIR} VERBATIM)
endforeach()
add_custom_target(korvidan_packaging_docs ALL
  DEPENDS ${KORVIDAN_GZ_DIR}/changelog.gz ${KORVIDAN_GZ_DIR}/korvidan.1.gz)
install(FILES ${KORVIDAN_GZ_DIR}/korvidan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KORVIDAN_DATA_DIR}/copyright ${KORVIDAN_GZ_DIR}/changelog.gz
  DESTINATION ${KORVIDAN_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvidan)
set(CPACK_PACKAGE_VENDOR "KORVIDAN developers")
set(CPACK_PACKAGE_CONTACT "KORVIDAN maintainers <maintainers@users.noreply.c-seed-13313a76.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program on the logic of failed elements")
set(CPACK_PACKAGE_DESCRIPTION
  "KORVIDAN shows by which combinations of failed elements a small technical
structure loses every path from its input to its output. Five elements take
part in three structures: a bridge, a shuttle and a plant scheme. Mark
elements working or failed, press Build, and watch signal lines grow along
every path, stopping in front of failed elements.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time, not linked: the interface font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine")
# Qt's own Russian texts for the file and print dialogs; without them those stay English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
