# Install rules, the manual and the Debian package.
#
# Layout under the prefix (GNUInstallDirs):
#   bin/kavrel, bin/kavrel-view, libexec/kavrel/kavrel-pictures (kavrel's twin: it draws and imports workbooks)
#   share/kavrel-view/           data the programs read (station list, icon); the programs find it from
#                                bin/../share/kavrel-view, so any prefix works
#   share/doc/kavrel-view/       the HTML manual that Help opens
#   share/man/man1/              kavrel.1 and kavrel-view.1
#   share/applications, share/icons/hicolor/scalable/apps, share/metainfo, share/mime/packages,
#   share/bash-completion/completions
include(GNUInstallDirs)

set(KAVREL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kavrel-view)
set(KAVREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kavrel-view)

install(TARGETS kavrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# kavrel hands runs that draw, and the spreadsheet import, to its twin, which it looks for in
# bin/../libexec/kavrel (see src/cli/CliPictureEntry.h for every place it tries).
if(TARGET kavrel-pictures)
  install(TARGETS kavrel-pictures RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kavrel)
endif()
if(TARGET kavrel-view)
  install(TARGETS kavrel-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${CMAKE_SOURCE_DIR}/resources/Stations/MetStations.xml.gz ${KAVREL_STATION_INDEX}
        DESTINATION ${KAVREL_DATA_DIR}/Stations)
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavrel-view.svg DESTINATION ${KAVREL_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavrel-view.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavrel-view.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/com.tamsel.kavrelview.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavrel-view-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kavrel-view.xml)
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavrel.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kavrel)

# The manual: one Markdown source, made into the HTML page Help opens and the manual page.
# The build folder gets Help/manual.html too, so Help works while developing.
find_program(PANDOC_PROGRAM pandoc)
set(KAVREL_MANUAL_SRC ${CMAKE_SOURCE_DIR}/doc/manual.md)
set(KAVREL_MANUAL_HTML ${CMAKE_BINARY_DIR}/Help/manual.html)
set(KAVREL_MANUAL_MAN ${CMAKE_BINARY_DIR}/man/kavrel.1)
if(PANDOC_PROGRAM)
  add_custom_command(
    OUTPUT ${KAVREL_MANUAL_HTML} ${KAVREL_MANUAL_MAN}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Help ${CMAKE_BINARY_DIR}/man
    COMMAND ${PANDOC_PROGRAM} --standalone --toc --metadata title=Kavrel\ View\ manual
            --css manual.css -f markdown -t html5 -o ${KAVREL_MANUAL_HTML} ${KAVREL_MANUAL_SRC}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/doc/manual.css ${CMAKE_BINARY_DIR}/Help/manual.css
    COMMAND ${PANDOC_PROGRAM} --standalone -M title=KAVREL -M section=1 -M header=Kavrel\ View
            -M footer=kavrel\ ${PROJECT_VERSION} -f markdown -t man -o ${KAVREL_MANUAL_MAN} ${KAVREL_MANUAL_SRC}
    DEPENDS ${KAVREL_MANUAL_SRC} ${CMAKE_SOURCE_DIR}/doc/manual.css
    COMMENT "Making the manual (HTML and manual page)")
  add_custom_target(kavrel_manual ALL DEPENDS ${KAVREL_MANUAL_HTML} ${KAVREL_MANUAL_MAN})
  install(FILES ${KAVREL_MANUAL_HTML} ${CMAKE_SOURCE_DIR}/doc/manual.css DESTINATION ${KAVREL_DOC_DIR})
  install(FILES ${KAVREL_MANUAL_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/doc/kavrel-view.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "pandoc not found: the manual (HTML and manual page) is not made")
endif()

# The Debian package: `make package` (cpack -G DEB).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrel-view)
set(CPACK_PACKAGE_VENDOR "Tamsel Software")
set(CPACK_PACKAGE_CONTACT "Tamsel Software <support@tamsel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wind statistics and wind roses from hourly surface weather records")
set(CPACK_PACKAGE_DESCRIPTION
    "Kavrel View reads hourly surface met files of many formats (SAMSON, HUSWO, CD-144, SCRAM, TD-3505,
GHCNh, AERMET, AKTerm, AUSTAL, CSV and more) and gives exact frequency tables, calms, availability,
wind roses, printed pages and a Google Earth overlay. It holds the desktop program kavrel-view and the
command-line tool kavrel.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tamsel.invalid/kavrel-view")
# dpkg-shlibdeps adds every library the programs link (Qt, pugixml, zlib, ...). Stated here: what is
# loaded at run time or must be there whatever the linker records: the Qt platform plugins (in
# libqt6gui6), the SVG icon and image plugins (libqt6svg6), and the workbook libraries of the import
# (linked by kavrel-view and kavrel-pictures only).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6gui6, libqt6widgets6, libqt6printsupport6, libqt6charts6, libqt6svg6, libpugixml1v5, zlib1g, liborcus-0.17-0, libfreexl1")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

# The install check: installs into a temporary prefix and runs the installed programs (the window among
# them, so only where the window is built).
if(KAVREL_WITH_QT)
  add_test(NAME install.check
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR}/../shared/data)
  set_tests_properties(install.check PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
                       RUN_SERIAL TRUE)
endif()
