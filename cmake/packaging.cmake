# What an installation holds and the Debian package made from it: the four
# programs, their manual pages, the desktop entry, the file type, the icons,
# the software-centre metadata, the copyright and the changelog.
set(ZORBIC_HOMEPAGE "https://example.org/zorbicide/" CACHE STRING
    "Project page; the software-centre metadata links it and its screenshot")
set(ZORBIC_APP_ID "org.example.zorbicide" CACHE STRING
    "Reverse-domain identifier of the software-centre metadata")
set(zorbic_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(zorbic_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zorbicide)

# The installed programs; the stand-in compiler stays in the build tree, so
# an installed editor asks for the ZORBIC folder on its first start.
install(TARGETS zorbicide zorbic-format zorbic-memblock zorbic-lsp
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# gzip -n: no name or time stamp inside, so equal sources give equal files.
find_program(ZORBIC_GZIP gzip REQUIRED)
find_program(ZORBIC_SCDOC scdoc)
if(NOT ZORBIC_SCDOC)
  message(FATAL_ERROR "scdoc, which turns the manual pages into troff, not found (Debian: scdoc)")
endif()
# The pages carry the date of the newest changelog entry, not the build's.
file(STRINGS ${zorbic_packaging}/changelog zorbic_changelog_dates REGEX "^ -- ")
list(GET zorbic_changelog_dates 0 zorbic_release_date)
string(REGEX REPLACE "^ -- .*>  " "" zorbic_release_date "${zorbic_release_date}")
execute_process(COMMAND date -u -d "${zorbic_release_date}" +%s
                OUTPUT_VARIABLE zorbic_release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(zorbic_manuals)
foreach(page zorbicide zorbic-format zorbic-memblock zorbic-lsp)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${zorbic_release_epoch} sh -c "'${ZORBIC_SCDOC}' < '${zorbic_packaging}/man/${page}.1.scd' > '${CMAKE_BINARY_DIR}/man/${page}.1' && '${ZORBIC_GZIP}' -9nf '${CMAKE_BINARY_DIR}/man/${page}.1'"
    DEPENDS ${zorbic_packaging}/man/${page}.1.scd VERBATIM)
  list(APPEND zorbic_manuals ${out})
endforeach()
add_custom_target(manuals ALL DEPENDS ${zorbic_manuals})
install(FILES ${zorbic_manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog's newest entry must be this version: a package whose
# changelog lags behind would be refused.
file(STRINGS ${zorbic_packaging}/changelog zorbic_changelog_head LIMIT_COUNT 1)
set(ZORBIC_PACKAGE_RELEASE 1)
if(NOT zorbic_changelog_head MATCHES "^zorbicide \\(${PROJECT_VERSION}-${ZORBIC_PACKAGE_RELEASE}\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with version "
                      "${PROJECT_VERSION}-${ZORBIC_PACKAGE_RELEASE}: ${zorbic_changelog_head}")
endif()
configure_file(${zorbic_packaging}/changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  COMMAND ${ZORBIC_GZIP} -9nkf ${CMAKE_BINARY_DIR}/doc/changelog.Debian
  DEPENDS ${zorbic_packaging}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
configure_file(${zorbic_packaging}/copyright ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
        DESTINATION ${zorbic_doc_dir})

install(FILES ${zorbic_packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME zorbicide)

install(FILES ${zorbic_packaging}/zorbicide.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zorbic_packaging}/zorbicide-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME zorbicide.xml)
configure_file(${zorbic_packaging}/zorbicide.metainfo.xml ${CMAKE_BINARY_DIR}/${ZORBIC_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ZORBIC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn by the build (resources/): the program's and the file type's icons.
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The screenshot the metadata names, of the real window drawn offscreen; it
# is published on the project page, not installed.
add_executable(window_screenshot ${zorbic_packaging}/window_screenshot.cc)
target_link_libraries(window_screenshot PRIVATE zorbic_gui)
set(zorbic_screenshot ${CMAKE_BINARY_DIR}/screenshots/main-window.png)
add_custom_command(OUTPUT ${zorbic_screenshot}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 ${ZORBIC_BUILD_RUN}
          $<TARGET_FILE:window_screenshot> ${zorbic_packaging}/screenshot.zra ${zorbic_screenshot}
  DEPENDS window_screenshot ${zorbic_packaging}/screenshot.zra VERBATIM)
add_custom_target(screenshot ALL DEPENDS ${zorbic_screenshot})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorbicide)
set(CPACK_PACKAGE_VENDOR "${ZORBIC_AUTHOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${ZORBIC_CONTACT_EMAIL}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZORBIC_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORBIC_AUTHOR_NAME} <${ZORBIC_CONTACT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZORBIC_PACKAGE_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "source editor for the ZORBIC game language")
# The extended description; an empty line there parts paragraphs.
set(CPACK_PACKAGE_DESCRIPTION_FILE ${zorbic_packaging}/description)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies are read off the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the editor and its pictures are drawn with; xdg-open hands the
# help page and the mail link to the desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core, xdg-utils")
# The programs in the package are stripped. CPack's own debug-symbol
# companion (CPACK_DEBIAN_DEBUGINFO_PACKAGE) is left off: in CMake 3.25 its
# md5sums name build-tree paths, and it has no copyright or changelog.
set(CPACK_STRIP_FILES ON)
# Installed files are not writable by their owner's group.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
