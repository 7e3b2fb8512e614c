# Install rules, the manual and the Debian package.
#
# Layout under the prefix (GNUInstallDirs):
#   bin/kavrel, bin/kavrel-view, libexec/kavrel/kavrel-pictures (kavrel's twin: it draws and imports workbooks),
#   libexec/kavrel/kavrel-sheets (the twin that only imports workbooks, without Qt)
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
  install(TARGETS kavrel-pictures kavrel-sheets RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kavrel)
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
# The metainfo's release entries come from CHANGELOG.md.
set(KAVREL_PACKAGE_MAINTAINER "Tamsel Software <support@tamsel.invalid>")
set(KAVREL_PACKAGE_REVISION 1)
set(KAVREL_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog.Debian)
kavrel_write_release_notes(kavrel-view ${KAVREL_PACKAGE_REVISION} "${KAVREL_PACKAGE_MAINTAINER}"
                           ${KAVREL_DEBIAN_CHANGELOG} KAVREL_METAINFO_RELEASES)
configure_file(${CMAKE_SOURCE_DIR}/resources/com.tamsel.kavrelview.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/package/com.tamsel.kavrelview.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/com.tamsel.kavrelview.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavrel-view-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kavrel-view.xml)
install(FILES ${KAVREL_BASH_COMPLETION}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kavrel)

# The manual: one Markdown source, made into the manual page and, after the guide, into the HTML page Help
# opens; beside it the licences page. The build folder gets Help/ too, so Help works while developing. Manual pages and
# changelogs are installed compressed (gzip -n: no name or time in the header, the same bytes each build).
find_program(PANDOC_PROGRAM pandoc)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(KAVREL_MANUAL_SRC ${KAVREL_MANUAL_WITH_OPTIONS}) # doc/manual.md with the option list
# Help > Contents opens one page: the guide with its pictures (doc/guide.md, doc/guide/*.png, made by
# `make screenshots`), then the reference that is also the manual page.
set(KAVREL_GUIDE_SRC ${CMAKE_SOURCE_DIR}/doc/guide.md)
file(GLOB KAVREL_GUIDE_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/guide/*.png)
set(KAVREL_COPY_GUIDE_PICTURES)
if(KAVREL_GUIDE_PICTURES)
  set(KAVREL_COPY_GUIDE_PICTURES COMMAND ${CMAKE_COMMAND} -E copy ${KAVREL_GUIDE_PICTURES} ${CMAKE_BINARY_DIR}/Help/guide/)
endif()
set(KAVREL_MANUAL_HTML ${CMAKE_BINARY_DIR}/Help/manual.html)
set(KAVREL_LICENCES_HTML ${CMAKE_BINARY_DIR}/Help/licences.html)
set(KAVREL_MANUAL_MAN ${CMAKE_BINARY_DIR}/man/kavrel.1)
set(KAVREL_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
if(PANDOC_PROGRAM)
  add_custom_command(
    OUTPUT ${KAVREL_MANUAL_HTML} ${KAVREL_MANUAL_MAN} ${KAVREL_LICENCES_HTML}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Help ${CMAKE_BINARY_DIR}/man
    COMMAND ${PANDOC_PROGRAM} --standalone --toc --metadata title=Kavrel\ View\ guide\ and\ manual
            --css manual.css -f markdown -t html5 -o ${KAVREL_MANUAL_HTML} ${KAVREL_GUIDE_SRC} ${KAVREL_MANUAL_SRC}
    COMMAND ${PANDOC_PROGRAM} --standalone --metadata title=Kavrel\ View\ licences
            --css manual.css -f markdown -t html5 -o ${KAVREL_LICENCES_HTML} ${CMAKE_SOURCE_DIR}/doc/licences.md
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/doc/manual.css ${CMAKE_BINARY_DIR}/Help/manual.css
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Help/guide
    ${KAVREL_COPY_GUIDE_PICTURES}
    COMMAND ${PANDOC_PROGRAM} --standalone -M title=KAVREL -M section=1 -M header=Kavrel\ View
            -M footer=kavrel\ ${PROJECT_VERSION} -f markdown -t man -o ${KAVREL_MANUAL_MAN} ${KAVREL_MANUAL_SRC}
    DEPENDS ${KAVREL_MANUAL_SRC} ${KAVREL_GUIDE_SRC} ${KAVREL_GUIDE_PICTURES} ${CMAKE_SOURCE_DIR}/doc/licences.md
            ${CMAKE_SOURCE_DIR}/doc/manual.css
    COMMENT "Making the manual (HTML and manual page)")
  add_custom_command(
    OUTPUT ${KAVREL_PACKAGE_DIR}/kavrel.1.gz ${KAVREL_PACKAGE_DIR}/kavrel-view.1.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${KAVREL_MANUAL_MAN} > ${KAVREL_PACKAGE_DIR}/kavrel.1.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/doc/kavrel-view.1 > ${KAVREL_PACKAGE_DIR}/kavrel-view.1.gz
    DEPENDS ${KAVREL_MANUAL_MAN} ${CMAKE_SOURCE_DIR}/doc/kavrel-view.1
    COMMENT "Compressing the manual pages")
  add_custom_target(kavrel_manual ALL DEPENDS ${KAVREL_MANUAL_HTML} ${KAVREL_MANUAL_MAN}
                    ${KAVREL_PACKAGE_DIR}/kavrel.1.gz ${KAVREL_PACKAGE_DIR}/kavrel-view.1.gz)
  install(FILES ${KAVREL_MANUAL_HTML} ${KAVREL_LICENCES_HTML} ${CMAKE_SOURCE_DIR}/doc/manual.css
          DESTINATION ${KAVREL_DOC_DIR})
  install(FILES ${KAVREL_GUIDE_PICTURES} DESTINATION ${KAVREL_DOC_DIR}/guide)
  install(FILES ${KAVREL_PACKAGE_DIR}/kavrel.1.gz ${KAVREL_PACKAGE_DIR}/kavrel-view.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "pandoc not found: the manual (HTML and manual page) is not made")
endif()

# What Debian asks of every package's documentation folder: the copyright in its machine-readable form,
# the package's changelog and the upstream one (both from CHANGELOG.md).
add_custom_command(
  OUTPUT ${KAVREL_PACKAGE_DIR}/changelog.Debian.gz ${KAVREL_PACKAGE_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${KAVREL_DEBIAN_CHANGELOG} > ${KAVREL_PACKAGE_DIR}/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/CHANGELOG.md > ${KAVREL_PACKAGE_DIR}/changelog.gz
  DEPENDS ${KAVREL_DEBIAN_CHANGELOG} ${CMAKE_SOURCE_DIR}/CHANGELOG.md
  COMMENT "Compressing the changelogs")
add_custom_target(kavrel_changelogs ALL DEPENDS ${KAVREL_PACKAGE_DIR}/changelog.Debian.gz
                  ${KAVREL_PACKAGE_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${KAVREL_PACKAGE_DIR}/changelog.Debian.gz
        ${KAVREL_PACKAGE_DIR}/changelog.gz DESTINATION ${KAVREL_DOC_DIR})
# The guide and manual in the desktop's documentation index (doc-base: paths as the package installs them).
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
        RENAME kavrel-view)

# The Debian package: `make package` (cpack -G DEB).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavrel-view)
set(CPACK_PACKAGE_VENDOR "Tamsel Software")
set(CPACK_PACKAGE_CONTACT "${KAVREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wind statistics and wind roses from hourly weather records")
# Debian's control file: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Kavrel View reads hourly surface met files of many formats (SAMSON, HUSWO,
CD-144, SCRAM, TD-3505, GHCNh, AERMET, AKTerm, AUSTAL, CSV and more) and gives
exact frequency tables, calms, availability, wind roses, printed pages and a
Google Earth overlay, for people who prepare and review air-dispersion
modelling. It holds the desktop program kavrel-view and the command-line tool
kavrel.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KAVREL_PACKAGE_REVISION})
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
