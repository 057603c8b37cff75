# Installing thermex on Windows: the three programs with the Qt, QCustomPlot and MinGW DLLs and the
# Qt plugins beside them, laid out as windeployqt lays them out, and the examples beside the
# programs, which is how an installed program knows itself. scripts/windows makes the installer of
# this tree; thermex-sim stays a Linux tool.
set(thermex_programs thermex thermex-live thermex-fit)

# The two windowed programs open no console window beside their own.
set_target_properties(thermex thermex-live PROPERTIES WIN32_EXECUTABLE ON)

# The program icon, for Explorer, the Start menu and the installer.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
set(icon_sizes 16 24 32 48 64 256)
set(icon_pngs)
foreach(size IN LISTS icon_sizes)
  set(png ${CMAKE_BINARY_DIR}/icon/thermex-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${PROJECT_SOURCE_DIR}/packaging/thermex.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/thermex.svg VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
set(THERMEX_ICON ${CMAKE_BINARY_DIR}/thermex.ico)
add_custom_command(OUTPUT ${THERMEX_ICON}
  COMMAND ${IMAGEMAGICK_CONVERT} ${icon_pngs} ${THERMEX_ICON}
  DEPENDS ${icon_pngs} VERBATIM)
file(WRITE ${CMAKE_BINARY_DIR}/thermex.rc "1 ICON \"${THERMEX_ICON}\"\n")
add_custom_target(thermex_icon DEPENDS ${THERMEX_ICON})
# The programs are defined in src/app, where the resource is compiled.
set_source_files_properties(${CMAKE_BINARY_DIR}/thermex.rc DIRECTORY ${PROJECT_SOURCE_DIR}/src/app
                            PROPERTIES OBJECT_DEPENDS ${THERMEX_ICON})
foreach(program IN LISTS thermex_programs)
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/thermex.rc)
  add_dependencies(${program} thermex_icon)
endforeach()

install(TARGETS ${thermex_programs} RUNTIME DESTINATION .)
install(FILES examples/peltier.txt examples/seebeck.txt DESTINATION examples)
install(FILES packaging/copyright DESTINATION . RENAME copyright.txt)

install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::SerialPort
        QCustomPlotQt6::QCustomPlotQt6 RUNTIME DESTINATION .)
# The desktop, JPEG images and the native look of the controls.
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QJpegPlugin LIBRARY DESTINATION imageformats)
if(TARGET Qt6::QWindowsVistaStylePlugin)
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin LIBRARY DESTINATION styles)
endif()

# Qt's own words for its dialogs and buttons in each language the programs speak: the program looks
# for them in translations\ beside itself. The files are the same on every system; Debian's are of
# the Qt version the programs are built with.
foreach(translation IN LISTS THERMEX_TRANSLATIONS)
  string(REGEX REPLACE "^.*_([a-z]+)\\.ts$" "\\1" language "${translation}")
  find_file(qt_translation_${language} qtbase_${language}.qm PATHS /usr/share/qt6/translations
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  install(FILES ${qt_translation_${language}} DESTINATION translations)
endforeach()

# MinGW's C++ runtime, as the compiler itself finds it.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${runtime}")
  endif()
  install(FILES ${runtime_path} DESTINATION .)
endforeach()

# What the installer script takes from the build.
file(WRITE ${CMAKE_BINARY_DIR}/installer.nsh
     "!define VERSION \"${PROJECT_VERSION}\"\n!define ICON \"${THERMEX_ICON}\"\n")

# The licences of the libraries that come with the programs.
install(DIRECTORY ${QT6_INSTALL_PREFIX}/licenses/ DESTINATION licenses)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses RENAME MinGW-w64-GCC-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses RENAME MinGW-w64-runtime.txt)
