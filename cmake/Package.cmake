# The Debian package (cpack -G DEB in the build folder, or the "package" target): the program
# and its tools in /opt/qsck, the way the build's program folder holds them, a launcher in
# /usr/bin that gives each user a program folder of their own, the desktop entry and its icon,
# and the folder service's systemd unit and settings example.
set(QS_PACKAGE_ROOT opt/qsck)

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
        DESTINATION usr/share/doc/qsck)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qsck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "青枢仓库管理软件：进货、销售和库存管理")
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
