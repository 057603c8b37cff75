# Installing thermex, and its Debian package (scripts/package builds it with THERMEX_PACKAGE on).
include(GNUInstallDirs)

option(THERMEX_PACKAGE "Also make what only the package holds: manual pages, icon sizes, changelog (needs help2man and rsvg-convert)" OFF)
set(THERMEX_MAINTAINER "thermex developers <thermex@example.org>" CACHE STRING "Maintainer named in the package")

set(thermex_programs thermex thermex-live thermex-fit thermex-sim)
install(TARGETS ${thermex_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES examples/peltier.txt examples/seebeck.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/thermex/examples)
install(FILES packaging/thermex.desktop packaging/thermex-live.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/thermex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(THERMEX_PACKAGE)
  find_program(HELP2MAN help2man REQUIRED)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(GZIP gzip REQUIRED)
  set(generated ${CMAKE_BINARY_DIR}/packaging)
  set(package_files)

  # Manual pages from each program's own --help, which it answers without a display, in English
  # whatever the language of the desktop or the one chosen last in the settings of who builds.
  set(thermex_summary "evaluate Peltier and Seebeck measurements of the thermoelectric teaching apparatus")
  set(thermex-live_summary "record Peltier and Seebeck runs from the thermoelectric teaching apparatus")
  set(thermex-fit_summary "fit thermex measurement files from the command line")
  set(thermex-sim_summary "answer like the thermex apparatus on a pseudo-terminal")
  foreach(program IN LISTS thermex_programs)
    set(page ${generated}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E env LANGUAGE=en XDG_CONFIG_HOME=${generated}/no-settings
              ${HELP2MAN} --no-info --section=1 "--name=${${program}_summary}" --output=${page}
              $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${program} VERBATIM)
    list(APPEND package_files ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()

  # Menus that cannot draw SVG take these.
  foreach(size 16 32 48 64 128 256)
    set(icon ${generated}/icons/${size}x${size}/thermex.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${icon}
              ${PROJECT_SOURCE_DIR}/packaging/thermex.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/thermex.svg VERBATIM)
    list(APPEND package_files ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  configure_file(packaging/changelog.in ${generated}/changelog @ONLY)
  add_custom_command(OUTPUT ${generated}/changelog.gz
    COMMAND ${GZIP} -9nkf ${generated}/changelog
    DEPENDS ${generated}/changelog VERBATIM)
  list(APPEND package_files ${generated}/changelog.gz)
  install(FILES ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

  add_custom_target(package_files ALL DEPENDS ${package_files})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME thermex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${THERMEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Peltier and Seebeck teaching apparatus: record, plot and fit runs
thermex is the desktop program of a laboratory teaching apparatus for the two
thermoelectric effects. It records Peltier and Seebeck runs from the apparatus
over its USB serial port (thermex-live), plots them, saves and reloads
measurement files, fits a straight line (the Seebeck coefficient) or a decaying
exponential between two markers, exports the chart as JPEG and prints it.

thermex works on measurement files only; thermex-fit evaluates them from the
command line; thermex-sim answers like the apparatus, for trying thermex-live
without it.]=])
# Depends on the runtime libraries the programs link, as dpkg-shlibdeps finds them. Qt's own
# translations give its dialogs and buttons the language of the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
