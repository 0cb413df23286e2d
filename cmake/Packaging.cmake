# Who Chimewell is to software centres and to Debian, and `make package`:
# a Debian package made by CPack from the install rules.

set(CHIMEWELL_APPSTREAM_ID "org.example.chimewell")
set(CHIMEWELL_CONTACT "chimewell@example.org")
set(CHIMEWELL_MAINTAINER "The Chimewell developers <${CHIMEWELL_CONTACT}>")
set(CHIMEWELL_HOMEPAGE "https://chimewell.example.org/")
# Where software centres fetch the pictures of docs/ from.
set(CHIMEWELL_SCREENSHOT_URL "https://chimewell.example.org/docs")
# The sources carry a copyright notice and grant no licence.
set(CHIMEWELL_PROJECT_LICENSE "LicenseRef-proprietary")
set(CHIMEWELL_RELEASE_DATE "2026-12-13")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chimewell)
set(CPACK_PACKAGE_VENDOR "The Chimewell developers")
set(CPACK_PACKAGE_CONTACT "${CHIMEWELL_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CHIMEWELL_HOMEPAGE}")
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
# The schedule is opened through Qt's SQLite driver, a plugin loaded at run time,
# which dpkg-shlibdeps cannot see; without it there is no schedule. The
# recurrence library is also loaded at run time, at the first repeat rule.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libical${CHIMEWELL_ICAL_MAJOR}")
# The alarm is heard through the desktop's sound server, by the sound library
# loaded at the first alarm (so dpkg-shlibdeps cannot see it; without it the
# toolkit's beep sounds); addresses, documents and folders are opened by the
# desktop's opener, xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra0, libcanberra-pulse, xdg-utils")

include(CPack)
