# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made from a build by `cpack -G DEB`: aphora_<version>_<arch>.deb holds what
# `cmake --install` puts under /usr, with its dependencies found by dpkg-shlibdeps. What Debian
# asks of every package beyond that (the copyright file, a compressed changelog, compressed manual
# pages) is added to the package's staging folder only, by package-stage.cmake, so that an install
# into another prefix stays as it is.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aphora)
set(CPACK_PACKAGE_VENDOR "Kivo Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quotation manager with a screen saver")
set(CPACK_PACKAGE_DESCRIPTION "Aphora keeps a personal library of quotations: each quotation belongs to an
author, and authors are filed in nested categories. A three-pane window shows
the categories, the authors and their quotations, which can be sorted by text,
year or rating, searched, printed, copied and exported.
.
The screen saver AphoraSS shows the quotations picked for it, one after
another, on its own or inside XScreenSaver. The aphora command brings the
library to the terminal (a random quotation, search, fortune files in and
out), and kivodb reads and changes the library's database files.")
# The address to which users report problems with the package; a distribution sets its own.
set(APHORA_PACKAGE_MAINTAINER "Kivo Software <aphora@kivo-software.invalid>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${APHORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's SVG image plug-in draws the pictures,
# the Breeze theme gives the commands' icons, DejaVu sets the splash's text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "breeze-icon-theme, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, fortune-mod")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/package-stage.cmake)
# Read by package-stage.cmake, which runs inside cpack with these values only.
set(CPACK_APHORA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
