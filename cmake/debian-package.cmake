# cpack -G DEB: a Debian package of the installation, its library
# dependencies computed by dpkg-shlibdeps. Configure the build with
# -DCMAKE_INSTALL_PREFIX=/usr so that the program knows its installed folder.
set(CPACK_PACKAGE_NAME kumomaru)
set(CPACK_PACKAGE_VENDOR "The Kumomaru developers")
set(CPACK_PACKAGE_CONTACT "${KUMO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list of short texts to copy to the clipboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Kumomaru (クモ丸) keeps a list of short texts, each with an optional comment
of several lines, in one small window. Pick a text and copy it, or its
comment, to the clipboard; add, modify, delete and search texts; save the
list to a list file (.kum) and open it again; keep the window on top, hide
the toolbar, and open a text that is a web link in the browser.
The interface is in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KUMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese font and the toolkit's Japanese texts the window is made for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
# Native Wayland windows, and Japanese input through fcitx 5 (ibus needs nothing more).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland, fcitx5-frontend-qt6")
# Loaded at run time for the SVG pictures, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Folders as Debian wants them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
