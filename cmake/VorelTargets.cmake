# Layering helpers. A folder declares its pure C++ sources with vorel_core_sources() and its Qt
# sources with vorel_ui_sources(); the core target of a folder may link only other core targets,
# so a Qt include in a core file fails to compile.

set_property(GLOBAL PROPERTY VOREL_CORE_TARGETS "")
set_property(GLOBAL PROPERTY VOREL_UI_SOURCES "")

# vorel_core_sources(<folder>_core SOURCES... [DEPENDS other_core...])
function(vorel_core_sources target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_library(${target} STATIC ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  if(ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY VOREL_CORE_TARGETS ${target})
endfunction()

function(vorel_finish_core)
  add_library(vorel_core INTERFACE)
  get_property(targets GLOBAL PROPERTY VOREL_CORE_TARGETS)
  target_link_libraries(vorel_core INTERFACE ${targets})
  target_include_directories(vorel_core INTERFACE ${PROJECT_SOURCE_DIR})
endfunction()

# vorel_ui_sources(SOURCES...): Qt sources of the client, all in the one vorel_ui library.
function(vorel_ui_sources)
  set(abs "")
  foreach(s ${ARGN})
    get_filename_component(p ${s} ABSOLUTE)
    list(APPEND abs ${p})
    # Listing the header lets moc see its Q_OBJECT.
    string(REGEX REPLACE "\\.cpp$" ".h" h ${p})
    if(NOT h STREQUAL p AND EXISTS ${h})
      list(APPEND abs ${h})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VOREL_UI_SOURCES ${abs})
endfunction()

function(vorel_finish_ui)
  get_property(srcs GLOBAL PROPERTY VOREL_UI_SOURCES)
  add_library(vorel_ui STATIC ${srcs})
  target_include_directories(vorel_ui PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vorel_ui PUBLIC vorel_core vorel_platform
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
endfunction()
