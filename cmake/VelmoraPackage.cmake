# The Debian package of the programs: what the install rules place (the programs, whose
# resources are built in, the desktop entry, icons and metainfo, the copyright and changelog),
# with the runtime dependencies computed from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Larkmoor)
set(VELMORA_MAINTAINER "Larkmoor <velmora@larkmoor.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${VELMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora asks managed Ethernet switches over SNMP (v1, v2c, v3) which MAC
addresses were learned on which port, reads a router's ARP table, resolves
names and vendors, and shows one row per switch port with every device on it.
Velmora is its desktop program, VelmoraCli its console program.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmora)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The About text's emoji.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-color-emoji)

# What Debian asks of every package: the copyright file and the compressed changelog.
set(velmora_doc ${CMAKE_BINARY_DIR}/doc)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/copyright ${velmora_doc}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/changelog ${velmora_doc}/changelog @ONLY)
add_custom_command(OUTPUT ${velmora_doc}/changelog.gz
    COMMAND gzip -9nf -k ${velmora_doc}/changelog
    DEPENDS ${velmora_doc}/changelog VERBATIM)
add_custom_target(velmora_changelog ALL DEPENDS ${velmora_doc}/changelog.gz)
install(FILES ${velmora_doc}/copyright ${velmora_doc}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME velmora)
include(CPack)
