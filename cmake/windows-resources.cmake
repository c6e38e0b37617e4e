# The resources of the Windows programs, compiled by windres: a version
# resource in each (Explorer's Properties and Task Manager show it), and
# the editor's icon (Explorer, the Start menu and "Open with" show it).
# The icon's images are the PNG files the Linux build draws
# (resources/make_app_icons, target app_icons): a cross build cannot run
# the program that draws them, so the Makefile builds them first and names
# their folder here.
set(ZORBIC_WINDOWS_ICONS "" CACHE PATH
    "The icon files of a Linux build (its icons/ folder, target app_icons)")
# The sizes an ICO file of the Windows shell holds.
set(ZORBIC_WINDOWS_ICON_SIZES 16 32 48 256)

# The copyright line of packaging/copyright (its first, that of every file).
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/copyright zorbic_copyright REGEX "^Copyright: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "Copyright " zorbic_copyright "${zorbic_copyright}")
string(CONFIGURE "${zorbic_copyright}" ZORBIC_COPYRIGHT @ONLY)

# OUT, an ICO file of the images hicolor/NxN/KIND/NAME.png of ZORBIC_WINDOWS_ICONS.
function(zorbic_windows_ico out kind name)
  if(NOT EXISTS "${ZORBIC_WINDOWS_ICONS}/hicolor/256x256/${kind}/${name}.png")
    message(FATAL_ERROR "The Windows editor's icons are drawn by a Linux build: "
                        "-DZORBIC_WINDOWS_ICONS=<that build>/icons after building its target "
                        "app_icons (make windows does both); not found: "
                        "${ZORBIC_WINDOWS_ICONS}/hicolor/256x256/${kind}/${name}.png")
  endif()
  set(images)
  foreach(size IN LISTS ZORBIC_WINDOWS_ICON_SIZES)
    list(APPEND images ${ZORBIC_WINDOWS_ICONS}/hicolor/${size}x${size}/${kind}/${name}.png)
  endforeach()
  get_filename_component(folder ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/make-ico.sh ${out} ${images}
                     DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-ico.sh ${images} VERBATIM)
endfunction()

# Gives TARGET, a program, its version resource saying DESCRIPTION, and
# with ICON (an ICO file, made by a target named in ICON_TARGET) its icon.
function(zorbic_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ICON;ICON_TARGET" "")
  # Doubled quotes: the string syntax of resource scripts.
  foreach(text description ZORBIC_COPYRIGHT)
    string(REPLACE "\"" "\"\"" rc_${text} "${${text}}")
  endforeach()
  set(rc_file_name ${target}.exe)
  set(rc_version_numbers "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  if(arg_ICON)
    # The first icon group is the one the shell shows for the program.
    set(rc_icon "1 ICON \"${arg_ICON}\"")
  else()
    set(rc_icon "")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  # A library of its own: windres takes none of the C++ flags and
  # definitions the program's libraries hand on, and an object file, unlike
  # a static archive's member, is always linked.
  add_library(${target}_resources OBJECT ${rc})
  if(arg_ICON)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${arg_ICON})
    add_dependencies(${target}_resources ${arg_ICON_TARGET})
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_resources>)
endfunction()
