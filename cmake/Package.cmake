# The Debian package, made by CPack from the release build
# (`cmake --workflow --preset package`: configure, build, `cpack --preset
# release`). It holds what the install rules install (cmake/Install.cmake)
# under /usr; its runtime dependencies come from the program itself through
# dpkg-shlibdeps.
#
# No maintainer scripts: Debian refreshes the desktop entry database and the
# hicolor icon cache through the dpkg triggers of desktop-file-utils and of the
# icon cache tool, which watch /usr/share/applications and
# /usr/share/icons/hicolor and run after every package that changes them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CORVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop shell for the Corvane service")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${CORVANE_SERVICE_HOST}/)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION "Corvane opens the Corvane service in a window of its own and gives it what a
browser tab lacks: downloads saved into a folder chosen once, sign-in through
the system browser that returns to the window through corvane: links, desktop
notifications and a standard application menu.")
include(CPack)
