# The Debian package of the program, made by CPack from the install rules (scripts/package). It installs under
# /usr; its dependencies are read from the shared libraries its files link (dpkg-shlibdeps), the libraries the
# program opens itself on first use (tandro_lazy_library) are added by the packages that ship them, and an emoji
# font is added.
# Installing builds only what is installed (scripts/package builds that), not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandro)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Tandro <support@tandro.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Your businesses and their assistant")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The desktop client of an online service for small businesses")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
get_property(lazy_packages GLOBAL PROPERTY TANDRO_LAZY_PACKAGES)
list(REMOVE_DUPLICATES lazy_packages)
list(SORT lazy_packages)
# Emoji in the service's words and the website's pictures need a font that has them, which not every desktop
# installs.
list(APPEND lazy_packages fonts-noto-color-emoji)
list(JOIN lazy_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# What the program uses at run time but does not link: the speech model, the services of the address books,
# the owner check and spoken answers, file types, the plain opener, and Qt's readers of more picture formats.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pocketsphinx-en-us, evolution-data-server, polkitd, speech-dispatcher, \
shared-mime-info, xdg-utils, qt6-image-formats-plugins")
include(CPack)
