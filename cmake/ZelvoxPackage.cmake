# The Debian package (cpack -G DEB in the build folder; scripts/package.sh runs it).
# The libraries the programs link come from dpkg-shlibdeps; the depends list adds
# what the linker cannot see: Qt loads the SVG image and icon plugins (the
# window's icons), the desktop's platform themes and Qt's own Portuguese texts
# at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_CONTACT "Zelvox <zelvox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programs and monitors Vantrel KVR burglar-alarm panels")
# The summary is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The installer's tool for the KVR 508 RF, 510, 518 and 518 NE panels: reads and
writes a panel's configuration over a 300-baud telephone modem or over TCP
(direct or through the IP receiver program), edits it on tabbed pages, keeps
.KVR, .EVM and .CEF files, downloads the event log and shows the panel live.

zelvox-cli does the same transfers from scripts; zelvox-panel-sim simulates
panels, the receiver program and a modem for training.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins, qt6-translations-l10n")
# The triggers of these update the menu, file types and icons on install.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "desktop-file-utils, shared-mime-info, hicolor-icon-theme, xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring | kwalletmanager")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
