# The Debian package of the Linux build: the Qt window, the batch tool and the
# layouts beside them in /opt/ziroruze/bin (the program lists the layouts of
# its own folder), and what makes it a program of the desktop, in the
# component "debian" that `cmake --install` leaves out: the programs on the
# PATH, the menu entry and its icons, the documentation Debian expects.
# scripts/release.sh makes it with the Windows packages.
include(GNUInstallDirs)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian names a maintainer by a mail address; the project's goes here.
set(ZIRORUZE_PACKAGE_CONTACT "the Ziroruze developers <ziroruze@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")

set(debian ${PROJECT_SOURCE_DIR}/packaging/linux)
set(staged ${CMAKE_BINARY_DIR}/debian)
set(doc /usr/share/doc/ziroruze)
file(MAKE_DIRECTORY ${staged})
foreach(program ziroruze ziroruze-batch)
  file(CREATE_LINK /opt/ziroruze/bin/${program} ${staged}/${program} SYMBOLIC)
  install(FILES ${staged}/${program} DESTINATION /usr/bin COMPONENT debian EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${debian}/ziroruze.desktop DESTINATION /usr/share/applications COMPONENT debian EXCLUDE_FROM_ALL)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${debian}/icons/${size}.png DESTINATION /usr/share/icons/hicolor/${size}x${size}/apps
          RENAME ziroruze.png COMPONENT debian EXCLUDE_FROM_ALL)
endforeach()
configure_file(${debian}/LEGGIMI ${staged}/LEGGIMI @ONLY)
string(TIMESTAMP released "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${debian}/changelog.in ${staged}/changelog @ONLY)
# Debian's documentation is compressed at most, without a time stamp.
execute_process(COMMAND gzip -9nf ${staged}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${staged}/LEGGIMI ${debian}/copyright ${staged}/changelog.gz DESTINATION ${doc}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${debian}/lintian-overrides DESTINATION /usr/share/lintian/overrides RENAME ziroruze
        COMPONENT debian EXCLUDE_FROM_ALL)
# Beside the programs: installed, the window's "Scegli" opens in the user's
# documents (app/SourceDialog.h).
install(FILES ${debian}/installato.txt DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME ziroruze)
set(CPACK_PACKAGE_VENDOR "the Ziroruze developers")
set(CPACK_PACKAGE_CONTACT ${ZIRORUZE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Checks a semicolon-delimited journal file and splits it into balanced movements")
# The lines after the summary; CPack indents them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ziroruze, for Italian accountants, reads a file of journal lines through a
record layout, checks its rows and that its economic and patrimonial totals
balance, and writes it again split into movements of at most N rows, each
closed by a transit row that balances it. The window (ziroruze) and the
batch tool (ziroruze-batch) speak Italian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/ziroruze)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries only recommend and the window needs: Qt's own buttons
# and dialogs in Italian. The shared libraries' dependencies come after.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# One package of both components.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# Packing installs what the release build made; it builds nothing more
# (tests and benchmarks stay out of the way).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
