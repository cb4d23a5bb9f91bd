# What `cmake --install` puts under CMAKE_INSTALL_PREFIX (and DESTDIR): the
# shell program `corvane` with its manual page, and what the desktop reads to
# offer it: the desktop entry that makes it the handler of "corvane" links,
# the icon set in the hicolor theme and the AppStream metadata. The shell
# registers nothing at run time; this is how its scheme reaches the system.
#
# Files that carry the application identifier or the service host are made
# from templates in data/, so a deployer's CORVANE_APP_ID and
# CORVANE_SERVICE_HOST flow into them.
#
# Components: "shell" (the program and its documents) and "desktop"
# (everything the desktop reads). The end-to-end tests install "desktop"
# beside their own test build of the program (tests/install/).
include(GNUInstallDirs)

set(CORVANE_PACKAGE_MAINTAINER "Corvane maintainers <maintainers@corvane.example>"
  CACHE STRING "Name and e-mail address of whoever builds and distributes the package")

set(CORVANE_INSTALL_STAGING ${PROJECT_BINARY_DIR}/install-files)
set(CORVANE_DESKTOP_FILE_NAME ${CORVANE_APP_ID}.desktop)
configure_file(${PROJECT_SOURCE_DIR}/data/corvane.desktop.in
  ${CORVANE_INSTALL_STAGING}/${CORVANE_DESKTOP_FILE_NAME} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/corvane.metainfo.xml.in
  ${CORVANE_INSTALL_STAGING}/${CORVANE_APP_ID}.metainfo.xml @ONLY)

# Manual page and changelog are installed compressed, as Debian policy wants
# (gzip -n: no name or time stamp, so the same sources give the same bytes).
find_program(CORVANE_GZIP gzip REQUIRED)
set(compressed "")
foreach(template data/corvane.1 packaging/debian/changelog)
  get_filename_component(name ${template} NAME)
  configure_file(${PROJECT_SOURCE_DIR}/${template}.in ${CORVANE_INSTALL_STAGING}/${name} @ONLY)
  add_custom_command(OUTPUT ${CORVANE_INSTALL_STAGING}/${name}.gz
    COMMAND ${CORVANE_GZIP} -9nf -k ${CORVANE_INSTALL_STAGING}/${name}
    DEPENDS ${CORVANE_INSTALL_STAGING}/${name}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND compressed ${CORVANE_INSTALL_STAGING}/${name}.gz)
endforeach()
add_custom_target(corvane_install_documents ALL DEPENDS ${compressed})
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in
  ${CORVANE_INSTALL_STAGING}/copyright @ONLY)

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT shell)
install(FILES ${CORVANE_INSTALL_STAGING}/corvane.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT shell)
install(FILES ${CORVANE_INSTALL_STAGING}/copyright ${CORVANE_INSTALL_STAGING}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT shell)

install(FILES ${CORVANE_INSTALL_STAGING}/${CORVANE_DESKTOP_FILE_NAME}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES ${CORVANE_INSTALL_STAGING}/${CORVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
# The icon set's PNG images by pixel size (the .icns and .ico files are for
# other systems).
foreach(icon 32x32:32x32.png 128x128:128x128.png 256x256:128x128@2x.png)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 size)
  list(GET icon 1 file)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
    RENAME ${CORVANE_APP_ID}.png COMPONENT desktop)
endforeach()
