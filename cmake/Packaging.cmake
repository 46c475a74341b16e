# Installation and the Debian packages: `vorel` (client, tool, desktop entry, icons, MIME type,
# sounds) and `vorel-server` (server, systemd unit, its own system user, default options).
include(GNUInstallDirs)
set(pkg ${PROJECT_SOURCE_DIR}/res/package)

# --- client -------------------------------------------------------------------------------------
install(TARGETS vorel RUNTIME DESTINATION lib/vorel COMPONENT client)
install(PROGRAMS ${pkg}/vorel DESTINATION bin COMPONENT client)
install(TARGETS vorel-tool RUNTIME DESTINATION bin COMPONENT client)
install(FILES ${pkg}/vorel.desktop DESTINATION share/applications COMPONENT client)
install(FILES ${pkg}/vorel.xml DESTINATION share/mime/packages COMPONENT client)
file(GLOB package_sounds ${PROJECT_SOURCE_DIR}/res/Sound/*.wav)
install(FILES ${package_sounds} DESTINATION share/vorel/Sound COMPONENT client)

set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_root ${CMAKE_BINARY_DIR}/package-icons)
add_executable(vorel_icon_sizes ${pkg}/ScaleIcon.cpp)
target_link_libraries(vorel_icon_sizes PRIVATE Qt6::Gui)
set(icon_files "")
foreach(size ${icon_sizes})
  list(APPEND icon_files ${icon_root}/${size}x${size}/apps/vorel.png
    ${icon_root}/${size}x${size}/mimetypes/application-x-lectorn-document.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:vorel_icon_sizes>
    ${PROJECT_SOURCE_DIR}/res/app/app_icon.png ${icon_root} apps vorel ${icon_sizes}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:vorel_icon_sizes>
    ${PROJECT_SOURCE_DIR}/res/app/app_icon.png ${icon_root} mimetypes
    application-x-lectorn-document ${icon_sizes}
  DEPENDS vorel_icon_sizes ${PROJECT_SOURCE_DIR}/res/app/app_icon.png)
add_custom_target(vorel_package_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_root}/ DESTINATION share/icons/hicolor COMPONENT client)

# --- server -------------------------------------------------------------------------------------
install(TARGETS vorel-server RUNTIME DESTINATION bin COMPONENT server)
install(FILES ${pkg}/vorel-server.service DESTINATION /lib/systemd/system COMPONENT server)
install(FILES ${pkg}/vorel-server.default DESTINATION /etc/default RENAME vorel-server
  COMPONENT server)
install(FILES ${pkg}/vorel-server.sysusers DESTINATION lib/sysusers.d RENAME vorel-server.conf
  COMPONENT server)

# --- documentation both packages need -----------------------------------------------------------
set(changelog_gz ${CMAKE_BINARY_DIR}/package-doc/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package-doc
  COMMAND gzip -9 -n -c ${pkg}/changelog > ${changelog_gz}
  DEPENDS ${pkg}/changelog)
add_custom_target(vorel_package_doc ALL DEPENDS ${changelog_gz})
foreach(component client server)
  if(component STREQUAL "client")
    set(name vorel)
  else()
    set(name vorel-server)
  endif()
  install(FILES ${pkg}/copyright ${changelog_gz} DESTINATION share/doc/${name}
    COMPONENT ${component})
endforeach()

# --- CPack --------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorel)
set(CPACK_PACKAGE_VENDOR "The Vorel developers")
set(CPACK_PACKAGE_CONTACT "The Vorel developers <maintainers@users.noreply.c-seed-f71e46b4.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME vorel)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Renju classroom client
Desktop client of the Vorel Renju teaching service: the classroom and seminar
rooms with their shared teaching board, public and private chat, lessons with
roll call and credits, private analysis with the Renju rules, SGF files, and
course records recorded and played back in the study room.")
configure_file(${pkg}/client-postinst ${CMAKE_BINARY_DIR}/package-scripts/client/postinst COPYONLY)
configure_file(${pkg}/client-postrm ${CMAKE_BINARY_DIR}/package-scripts/client/postrm COPYONLY)
set(CPACK_DEBIAN_CLIENT_PACKAGE_CONTROL_EXTRA
  "${CMAKE_BINARY_DIR}/package-scripts/client/postinst;${CMAKE_BINARY_DIR}/package-scripts/client/postrm")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vorel-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libqt6sql6-sqlite, adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Renju classroom server
The classroom server of the Vorel Renju teaching service, for schools that
run their own: accounts, the classroom and ten seminar rooms, lessons, address
blocks and the day's course records, kept in one data folder.")
foreach(script postinst prerm postrm)
  configure_file(${pkg}/server-${script} ${CMAKE_BINARY_DIR}/package-scripts/server/${script}
    COPYONLY)
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/package-scripts/server/conffiles "/etc/default/vorel-server\n")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  "${CMAKE_BINARY_DIR}/package-scripts/server/postinst;${CMAKE_BINARY_DIR}/package-scripts/server/prerm;${CMAKE_BINARY_DIR}/package-scripts/server/postrm;${CMAKE_BINARY_DIR}/package-scripts/server/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# `make test` checks the packages as they would be built now.
if(VOREL_STRICT_DEPS)
  find_program(DPKG_DEB dpkg-deb REQUIRED)
  find_program(LINTIAN lintian REQUIRED)
else()
  find_program(DPKG_DEB dpkg-deb)
endif()
if(VOREL_BUILD_TESTS AND DPKG_DEB)
  add_test(NAME PackageContents
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check-packages ${CMAKE_BINARY_DIR})
  set_tests_properties(PackageContents PROPERTIES TIMEOUT 180 RUN_SERIAL FALSE)
endif()
