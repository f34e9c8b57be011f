# The program's version header, its bundled data in the build folder, the
# installation (cmake --install) and the Debian package (cpack -G DEB).
# Included at the end of the top-level CMakeLists.txt.

include(GNUInstallDirs)

# --- Version --------------------------------------------------------------
# project(VERSION) is the one place: quVersion.h gives it to
# "quillon --version" and the About box; the man page and the package take it
# from here too.
configure_file(${PROJECT_SOURCE_DIR}/cmake/quVersion.h.in ${PROJECT_BINARY_DIR}/generated/quVersion.h @ONLY)

# --- Installed layout -------------------------------------------------------
# <prefix>/bin/quillon starts <prefix>/${QU_GUI_INSTALL_DIR}/quillon-gui, which
# finds the bundled data in <prefix>/share/quillon. The paths between them are
# relative, so the installed files work under any prefix: /usr of the
# package, /usr/local of `cmake --install`, or a folder the package was
# unpacked into.
set(QU_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/quillon)
file(RELATIVE_PATH QU_GUI_FROM_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${QU_GUI_INSTALL_DIR}/quillon-gui)
file(RELATIVE_PATH QU_DATA_FROM_GUI_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${QU_GUI_INSTALL_DIR} ${CMAKE_INSTALL_PREFIX}/${QU_DATA_INSTALL_DIR})
# The manual (Help > Quillon Help), an HTML page beside the other documents.
set(QU_HELP_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillon)
file(RELATIVE_PATH QU_HELP_FROM_GUI_PROGRAM
  ${CMAKE_INSTALL_PREFIX}/${QU_GUI_INSTALL_DIR} ${CMAKE_INSTALL_PREFIX}/${QU_HELP_INSTALL_DIR}/quillon-help.html)
configure_file(${PROJECT_SOURCE_DIR}/cmake/quInstallLayout.h.in ${PROJECT_BINARY_DIR}/generated/quInstallLayout.h
  @ONLY)

# --- Bundled data in the build folder -------------------------------------
# A window program in its build folder finds share/quillon beside it, a link
# to the source's sample workspace. A new ~/Quillon is made from it there, and
# from <prefix>/share/quillon when installed.
add_custom_target(quillon_data_link ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:quillon>/share
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${PROJECT_SOURCE_DIR}/sample $<TARGET_FILE_DIR:quillon>/share/quillon
  COMMENT "Linking share/quillon beside the program to the sample workspace"
  VERBATIM)

# --- Manual -------------------------------------------------------------------
# The HTML manual with the version filled in; a window program in its build
# folder finds it in data/ beside it.
configure_file(${PROJECT_SOURCE_DIR}/data/quillon-help.html.in ${PROJECT_BINARY_DIR}/data/quillon-help.html @ONLY)

# --- Man page ---------------------------------------------------------------
configure_file(${PROJECT_SOURCE_DIR}/data/quillon.1.in ${PROJECT_BINARY_DIR}/data/quillon.1 @ONLY)
find_program(QU_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/quillon.1.gz
  COMMAND ${QU_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/data/quillon.1 > ${PROJECT_BINARY_DIR}/data/quillon.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/data/quillon.1
  COMMENT "Compressing the man page")
add_custom_target(quillon_man ALL DEPENDS ${PROJECT_BINARY_DIR}/data/quillon.1.gz)

# --- Installation -----------------------------------------------------------
# Installing and packaging take what the build made and build nothing
# themselves: packaging runs while the tests of the same build folder run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS quillon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quillon-gui RUNTIME DESTINATION ${QU_GUI_INSTALL_DIR})
# The scan reader beside the window program: both programs find it there.
install(TARGETS quillon-scanreader LIBRARY DESTINATION ${QU_GUI_INSTALL_DIR})
install(FILES ${PROJECT_BINARY_DIR}/data/quillon.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/data/quillon-help.html DESTINATION ${QU_HELP_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/quillon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.quillon.Quillon.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Icons: the drawn SVG and the PNG sizes rendered from it (data/icons).
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quillon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/quillon.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The paper files and example protocols; a new ~/Quillon is made from these.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/Paper ${PROJECT_SOURCE_DIR}/sample/Protocols
  DESTINATION ${QU_DATA_INSTALL_DIR})

# --- Debian package ---------------------------------------------------------
set(QU_PACKAGE_CONTACT "The Quillon developers" CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillon developers")
set(CPACK_PACKAGE_CONTACT "${QU_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plate label printing for environmental monitoring")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillon prints the plate labels for the environmental monitoring rounds of a
microbiology QC lab. For every clean room it keeps one protocol of sampling
points: contact-plate surfaces, gown sites, air positions, water ports and
generic samples. Tick the points of today's round, set the print options and
print the labels onto sheets of label stock, or export them as PDF.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (wxWidgets, TinyXML, cairo, pango and whatever is
# linked later) are found by dpkg-shlibdeps from the two programs and the
# scan reader's module themselves;
# the CUPS library, which the programs load only when they print, is named
# here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
