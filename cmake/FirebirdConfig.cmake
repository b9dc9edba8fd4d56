# The program never reads the system's Firebird configuration: it ships its own folder
# ("firebird/" beside the executables) and points the client library at it at start.
# The message file and the international character sets come from the installed engine.
set(QS_FB_SYSTEM_DIR "/usr/lib/x86_64-linux-gnu/firebird/3.0" CACHE PATH "Installed Firebird 3 root")
set(QS_FB_CONFIG_DIR ${QS_PROGRAM_DIR}/firebird)

file(MAKE_DIRECTORY ${QS_FB_CONFIG_DIR}/intl)
# the build's program folder is a user's own: its processes share this lock folder (the
# package leaves it out, so that the installed folder is never written)
file(MAKE_DIRECTORY ${QS_FB_CONFIG_DIR}/lock)
configure_file(${CMAKE_SOURCE_DIR}/firebird/firebird.conf ${QS_FB_CONFIG_DIR}/firebird.conf COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/firebird/databases.conf ${QS_FB_CONFIG_DIR}/databases.conf COPYONLY)
# Real copies, not links: the engine resolves the character set module relative to its root.
configure_file(${QS_FB_SYSTEM_DIR}/firebird.msg ${QS_FB_CONFIG_DIR}/firebird.msg COPYONLY)
configure_file(${QS_FB_SYSTEM_DIR}/intl/libfbintl.so ${QS_FB_CONFIG_DIR}/intl/libfbintl.so COPYONLY)
configure_file(${QS_FB_SYSTEM_DIR}/intl/fbintl.conf ${QS_FB_CONFIG_DIR}/intl/fbintl.conf COPYONLY)

# Program defaults (the server password and the account-set password used when nothing else
# is set) live in a shipped settings file, not in the code.
configure_file(${CMAKE_SOURCE_DIR}/config/defaults.ini ${QS_PROGRAM_DIR}/defaults.ini COPYONLY)
