# Who Chimewell is to software centres and to Debian, and `make package`:
# a Debian package made by CPack from the install rules.

set(CHIMEWELL_APPSTREAM_ID "org.example.chimewell")
set(CHIMEWELL_CONTACT "chimewell@example.org")
set(CHIMEWELL_MAINTAINER "The Chimewell developers <${CHIMEWELL_CONTACT}>")
# The MIT licence, as LICENSE gives it (Debian calls it Expat).
set(CHIMEWELL_PROJECT_LICENSE "MIT")
set(CHIMEWELL_RELEASE_DATE "2026-12-13")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chimewell)
set(CPACK_PACKAGE_VENDOR "The Chimewell developers")
set(CPACK_PACKAGE_CONTACT "${CHIMEWELL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian shows the description as it is written: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Chimewell shows the time and rings a short or a long alarm from a chosen"
       "date and time until it is acknowledged."
       ""
       "It keeps a schedule of commands (a program, a document, a folder or a web"
       "address, each with a date and time) in an SQLite database. With running"
       "queued commands switched on, every command whose time has come is opened"
       "once, the way the desktop opens it, and marked as run.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY chimewell)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake)
# Directories CPack creates get the usual modes whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CHIMEWELL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries loaded at run time, which dpkg-shlibdeps cannot see: Qt's SQLite
# driver (without it there is no schedule), the recurrence library (at the
# first repeat rule) and the sound library (at the first alarm; it brings the
# sound theme's bell).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libical${CHIMEWELL_ICAL_MAJOR}, libcanberra0")
# The sound server's part of the sound library; addresses, documents and
# folders are opened by the desktop's opener, xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse, xdg-utils")

include(CPack)
