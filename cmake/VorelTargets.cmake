# Layering helpers. Every library of the client is one layer unit and one folder: a core folder's
# pure C++ library (core/<folder>: <folder>_core, linking only other core targets, so a Qt include
# in a core file fails to compile) or a Qt library (vorel_<folder>, linking only the units below
# it, so a wrong include fails to link). The units and their links are written to layers.txt in
# the build tree, where the layer check reads them.

set_property(GLOBAL PROPERTY VOREL_CORE_TARGETS "")
set_property(GLOBAL PROPERTY VOREL_LAYER_UNITS "")
set_property(GLOBAL PROPERTY VOREL_LAYER_ALLOWED "")

# Registers an existing target as a layer unit.
function(vorel_layer target)
  set_property(GLOBAL APPEND PROPERTY VOREL_LAYER_UNITS ${target})
endfunction()

# vorel_core_sources(<folder>_core SOURCES... [DEPENDS other_core...])
# Header-only files of the core are listed among the sources, so the layer check knows them.
function(vorel_core_sources target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_library(${target} STATIC ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  if(ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY VOREL_CORE_TARGETS ${target})
  vorel_layer(${target})
endfunction()

function(vorel_finish_core)
  add_library(vorel_core INTERFACE)
  get_property(targets GLOBAL PROPERTY VOREL_CORE_TARGETS)
  target_link_libraries(vorel_core INTERFACE ${targets})
  target_include_directories(vorel_core INTERFACE ${PROJECT_SOURCE_DIR})
endfunction()

# vorel_qt_library(vorel_<folder> SOURCES... DEPENDS units-and-Qt-modules...)
# The header beside each .cpp is listed too, so moc sees its Q_OBJECT; header-only files are
# listed by name.
function(vorel_qt_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(srcs "")
  foreach(s ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(p ${s} ABSOLUTE)
    list(APPEND srcs ${p})
    string(REGEX REPLACE "\\.cpp$" ".h" h ${p})
    if(NOT h STREQUAL p AND EXISTS ${h})
      list(APPEND srcs ${h})
    endif()
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  vorel_layer(${target})
endfunction()

# vorel_upward_links(<unit> <units above it>...): links that go the wrong way, kept only until
# the includes behind them are gone. The layer check fails on an upward include not listed here
# and on a listed link that no include needs any more, so the list can only shrink.
function(vorel_upward_links target)
  target_link_libraries(${target} PUBLIC ${ARGN})
  foreach(above ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VOREL_LAYER_ALLOWED "${target} ${above}")
  endforeach()
endfunction()

# The units a link names: a unit itself, or the units behind an interface library.
function(vorel_link_units out link units)
  set(result "")
  if(link IN_LIST units)
    set(result ${link})
  elseif(TARGET ${link})
    get_target_property(type ${link} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(inner ${link} INTERFACE_LINK_LIBRARIES)
      if(inner)
        foreach(i ${inner})
          vorel_link_units(sub ${i} "${units}")
          list(APPEND result ${sub})
        endforeach()
      endif()
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes layers.txt: one "unit", "file" (project-relative), "link" and "upward" line each, and a
# "program" line for a unit that is a program (its files may stand beside a library's). A .cpp
# brings the header of the same name.
function(vorel_write_layers)
  get_property(units GLOBAL PROPERTY VOREL_LAYER_UNITS)
  set(out "")
  foreach(unit ${units})
    string(APPEND out "unit ${unit}\n")
    get_target_property(type ${unit} TYPE)
    if(type STREQUAL "EXECUTABLE")
      string(APPEND out "program ${unit}\n")
    endif()
    get_target_property(dir ${unit} SOURCE_DIR)
    get_target_property(srcs ${unit} SOURCES)
    set(files "")
    foreach(s ${srcs})
      if(NOT s MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      get_filename_component(p ${s} ABSOLUTE BASE_DIR ${dir})
      list(APPEND files ${p})
      string(REGEX REPLACE "\\.cpp$" ".h" h ${p})
      if(NOT h STREQUAL p AND EXISTS ${h})
        list(APPEND files ${h})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    foreach(p ${files})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${p})
      string(APPEND out "file ${unit} ${rel}\n")
    endforeach()
    get_target_property(links ${unit} LINK_LIBRARIES)
    get_property(allowed GLOBAL PROPERTY VOREL_LAYER_ALLOWED)
    if(links)
      set(linked "")
      foreach(l ${links})
        vorel_link_units(found ${l} "${units}")
        list(APPEND linked ${found})
      endforeach()
      list(REMOVE_DUPLICATES linked)
      foreach(l ${linked})
        if("${unit} ${l}" IN_LIST allowed)
          string(APPEND out "upward ${unit} ${l}\n")
        else()
          string(APPEND out "link ${unit} ${l}\n")
        endif()
      endforeach()
    endif()
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layers.txt.new "${out}")
  file(COPY_FILE ${PROJECT_BINARY_DIR}/layers.txt.new ${PROJECT_BINARY_DIR}/layers.txt
    ONLY_IF_DIFFERENT)
endfunction()

# vorel_gbk_texts(<core target> <table> <namespace> <header>): the UTF-8 texts of `table`
# (name, tab, text per line) become GBK constants in `header`, which the target's sources include
# by its bare name; the conversion runs at build time with the platform's codec.
function(vorel_gbk_texts target table namespace header)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(out ${dir}/${header})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND vorel-gbk-table ${CMAKE_CURRENT_SOURCE_DIR}/${table} ${namespace} ${out}
    DEPENDS vorel-gbk-table ${CMAKE_CURRENT_SOURCE_DIR}/${table}
    VERBATIM)
  add_custom_target(${target}_texts DEPENDS ${out})
  add_dependencies(${target} ${target}_texts)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
