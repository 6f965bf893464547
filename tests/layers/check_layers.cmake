cmake_minimum_required(VERSION 3.25)
# Fails when the layers blur: a file of the core tree that names a window (a
# header of the gui tree, any path starting with gui/ or climbing out with
# ../, or a Qt Widgets header), a window subsystem that includes the
# composition root gui/app/, or any file under src/ whose own include does
# not name its layer (core/... or gui/...). Run by CTest with
# -DSOURCE_DIR=<checkout>.
set(include_regex "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*")
file(GLOB_RECURSE core_files "${SOURCE_DIR}/src/core/*.h" "${SOURCE_DIR}/src/core/*.cpp")
file(GLOB_RECURSE all_files "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
file(GLOB_RECURSE gui_headers RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/gui/*.h")
set(faults "")
foreach(file IN LISTS core_files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "${include_regex}" "\\2" name "${line}")
    if(name MATCHES "^QtWidgets/" OR name MATCHES "^Q(Widget|Dialog|MainWindow|Application|Label|PushButton|CheckBox|ComboBox|LineEdit|PlainTextEdit|MessageBox|Menu|MenuBar|Action|Frame|ProgressDialog|ListWidget|Layout|BoxLayout|GridLayout|ScrollArea|FileDialog|AbstractButton)$"
       OR name MATCHES "^gui/" OR name MATCHES "(^|/)\\.\\./" OR name IN_LIST gui_headers)
      string(APPEND faults "  ${file}: ${line}\n")
    endif()
  endforeach()
endforeach()
# gui/app/ is the composition root: it looks down on the subsystems, and no
# subsystem looks back up at it.
file(GLOB_RECURSE gui_files "${SOURCE_DIR}/src/gui/*.h" "${SOURCE_DIR}/src/gui/*.cpp")
foreach(file IN LISTS gui_files)
  if(file MATCHES "/src/gui/app/")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"gui/app/")
  foreach(line IN LISTS includes)
    string(APPEND faults "  ${file}: ${line} (only the composition root includes gui/app/)\n")
  endforeach()
endforeach()
foreach(file IN LISTS all_files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "${include_regex}" "\\2" name "${line}")
    if(NOT name MATCHES "^(core|gui)/" AND NOT name MATCHES "\\.moc$")
      string(APPEND faults "  ${file}: ${line} (name the layer: core/... or gui/...)\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "The layers blur:\n${faults}")
endif()
message(STATUS "The core names no window code and every include names its layer")
