# The Debian package (cpack -G DEB in the build folder, or the "package" target): the program
# and its tools in /usr/lib/qsck, the way the build's program folder holds them (never written
# at run time), a launcher in /usr/bin that gives each user a program folder of their own, the
# desktop entry and its icon, the manual pages, the folder service's systemd unit and settings
# example, and the package's copyright and changelog.
set(QS_PACKAGE_ROOT usr/lib/qsck)

install(TARGETS qsck qsxlsread qsmkdb qsfolderd qsserveradmin qsxltemplates RUNTIME DESTINATION ${QS_PACKAGE_ROOT})
install(FILES ${QS_PROGRAM_DIR}/defaults.ini DESTINATION ${QS_PACKAGE_ROOT})
install(PROGRAMS ${QS_PROGRAM_DIR}/fbserver.sh DESTINATION ${QS_PACKAGE_ROOT})
install(DIRECTORY ${QS_PROGRAM_DIR}/firebird/ DESTINATION ${QS_PACKAGE_ROOT}/firebird PATTERN lock EXCLUDE)
install(DIRECTORY ${QS_PROGRAM_DIR}/translations/ DESTINATION ${QS_PACKAGE_ROOT}/translations OPTIONAL)
install(DIRECTORY ${QS_PROGRAM_DIR}/Excel/ DESTINATION ${QS_PACKAGE_ROOT}/Excel PATTERN .written EXCLUDE)
install(DIRECTORY ${QS_PROGRAM_DIR}/manual/ DESTINATION ${QS_PACKAGE_ROOT}/manual OPTIONAL)

# The template account set and an empty catalogue, made for the package alone (the build's
# own data/ may hold a developer's account sets).
set(QS_PACKAGE_DATA ${CMAKE_BINARY_DIR}/package-data)
add_custom_command(
  OUTPUT ${QS_PACKAGE_DATA}/qsSale.FDB
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QS_PACKAGE_DATA}
  COMMAND $<TARGET_FILE:qsmkdb> --data-dir ${QS_PACKAGE_DATA}
  DEPENDS qsmkdb
  COMMENT "Building the template account set and the catalogue of the package")
add_custom_target(package_data ALL DEPENDS ${QS_PACKAGE_DATA}/qsSale.FDB)
install(FILES ${QS_PACKAGE_DATA}/qsSale.FDB ${QS_PACKAGE_DATA}/MUTILDB.FDB DESTINATION ${QS_PACKAGE_ROOT}/data
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/qsck-launcher.sh DESTINATION usr/bin RENAME qsck)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qsck.desktop DESTINATION usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qsck.svg DESTINATION usr/share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/qsck-folderd.service DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/folderd.ini.example ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION usr/share/doc/qsck)
# the changelog and the manual pages compressed as Debian keeps them (no name or time inside)
set(QS_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
add_custom_command(
  OUTPUT ${QS_PACKAGE_DOCS}/changelog.gz ${QS_PACKAGE_DOCS}/qsck.1.gz ${QS_PACKAGE_DOCS}/qsserveradmin.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QS_PACKAGE_DOCS}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${QS_PACKAGE_DOCS}/changelog
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/qsck.1 ${CMAKE_SOURCE_DIR}/packaging/qsserveradmin.1 ${QS_PACKAGE_DOCS}
  COMMAND gzip -9nf ${QS_PACKAGE_DOCS}/changelog ${QS_PACKAGE_DOCS}/qsck.1 ${QS_PACKAGE_DOCS}/qsserveradmin.1
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${CMAKE_SOURCE_DIR}/packaging/qsck.1 ${CMAKE_SOURCE_DIR}/packaging/qsserveradmin.1
  COMMENT "Compressing the package's changelog and manual pages")
add_custom_target(package_docs ALL DEPENDS ${QS_PACKAGE_DOCS}/changelog.gz ${QS_PACKAGE_DOCS}/qsck.1.gz)
install(FILES ${QS_PACKAGE_DOCS}/changelog.gz DESTINATION usr/share/doc/qsck)
install(FILES ${QS_PACKAGE_DOCS}/qsck.1.gz ${QS_PACKAGE_DOCS}/qsserveradmin.1.gz DESTINATION usr/share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qsck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "purchase, sales and stock keeping for a small business")
# the long description (cpack puts the summary above it and a space before each line)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "青枢仓库管理软件 keeps the books of a small shop or wholesaler: goods,
customers and suppliers, staff and warehouses; purchase receipts and
returns, sales deliveries and returns, transfers, stock-takings,
requisitions, production and other receipts and issues; the stock and its
moving average cost per warehouse; reports, printed slips and labels, and
spreadsheet import and export.
.
The books of one business are an account set: a local file opened by the
embedded Firebird engine, or an account set on a Firebird server that
several workstations share. The package holds the program, its server
tools and the folder service of a workgroup server.")
set(CPACK_PACKAGE_CONTACT "青枢软件 <support@qsck.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# What the program loads by name rather than by linking: the embedded engine and its files,
# Qt's platform plugins and a Chinese font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, firebird3.0-common, qt6-qpa-plugins, libqt6svg6, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-utils, libreoffice-calc-nogui, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server, cups")
include(CPack)
