# What `cmake --install` puts where, and the Debian package CPack makes of it. With the prefix
# /usr every plug-in lands where its hosts look without being told.
include(GNUInstallDirs)

set(package_prefix /usr)

# The plug-ins by format, in the folders each convention searches.
set(lxvst_folder lib/lxvst)
set(lv2_folder lib/lv2/Marlune.lv2)
set(vst3_folder lib/vst3/Marlune.vst3/Contents/x86_64-linux)
set(clap_folder lib/clap)
install(TARGETS Marlune LIBRARY DESTINATION ${lxvst_folder})
# The bundles by their files, so that no settings file a test's instance wrote there comes along.
install(TARGETS marlune_lv2 marlune_lv2_ui LIBRARY DESTINATION ${lv2_folder})
foreach(description manifest.ttl Marlune.ttl MarluneUI.ttl presets.ttl)
  install(FILES ${CMAKE_BINARY_DIR}/Marlune.lv2/${description} DESTINATION ${lv2_folder})
endforeach()
install(TARGETS marlune_vst3 LIBRARY DESTINATION ${vst3_folder})
install(TARGETS marlune_clap LIBRARY DESTINATION ${clap_folder})

# The controller settings file each module writes beside itself when a host runs it with the right
# to write there: the package's postrm takes them on purge.
set(settings_files ${lxvst_folder}/Marlune.ini ${clap_folder}/Marlune.ini ${vst3_folder}/Marlune.ini
  ${lv2_folder}/Marlune.ini ${lv2_folder}/MarluneUI.ini)
list(TRANSFORM settings_files PREPEND ${package_prefix}/)
list(JOIN settings_files " " MARLUNE_SETTINGS_FILES)
configure_file(${CMAKE_SOURCE_DIR}/packaging/postrm.in ${CMAKE_BINARY_DIR}/generated/debian/postrm
  @ONLY)

# The command, its manual page made from its own help, the demo's material it renders, and the
# desktop entry of the live player.
install(TARGETS marlune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
find_program(HELP2MAN help2man REQUIRED)
set(manual ${CMAKE_BINARY_DIR}/generated/marlune.1.gz)
add_custom_command(
  OUTPUT ${manual}
  COMMAND ${HELP2MAN} --no-info --name "a vocoder synthesizer's own host and live player"
          --section 1 --output ${CMAKE_BINARY_DIR}/generated/marlune.1 $<TARGET_FILE:marlune>
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/generated/marlune.1
  DEPENDS marlune
  COMMENT "Writing the manual page from marlune --help"
  VERBATIM)
add_custom_target(marlune_manual ALL DEPENDS ${manual})
install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/demo-chords.mid ${CMAKE_SOURCE_DIR}/resources/demo-voice.wav
  DESTINATION ${CMAKE_INSTALL_DATADIR}/marlune)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marlune-play.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The package's documents: the copyright file and the changelog, compressed as Debian keeps them.
set(docs ${CMAKE_BINARY_DIR}/generated/doc)
set(MARLUNE_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${docs}/changelog @ONLY)
add_custom_command(
  OUTPUT ${docs}/changelog.gz
  COMMAND gzip -9nf -k ${docs}/changelog
  DEPENDS ${docs}/changelog
  VERBATIM)
add_custom_target(marlune_changelog ALL DEPENDS ${docs}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${docs}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marlune)

# The Windows archive, from the two cross builds beside this one: cmake --build build --target
# windows_archive.
add_custom_target(windows_archive
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DWIN32_BUILD=${MARLUNE_WIN32_BUILD}
          -DWIN64_BUILD=${MARLUNE_WIN64_BUILD} -DNOTE=${CMAKE_SOURCE_DIR}/packaging/windows-install.txt
          -DOUTPUT=${CMAKE_BINARY_DIR}/marlune-${PROJECT_VERSION}-windows.zip
          -P ${CMAKE_SOURCE_DIR}/cmake/WindowsArchive.cmake
  COMMENT "Packing the Windows archive"
  VERBATIM)

set(CPACK_PACKAGE_NAME marlune)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Marlune developers <developers@marlune.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocoder synthesizer plug-in (VST 2.4, LV2, VST3, CLAP)")
set(CPACK_PACKAGE_DESCRIPTION "Marlune is an instrument whose own eight-voice, three-oscillator
synthesizer, played by MIDI, is the carrier of a spectral vocoder; the
modulator is the audio fed into its two inputs, such as a voice. Delay,
chorus and reverb follow, and an editor window shows all 68 parameters.

This package holds the plug-in as a Linux VST 2.4 module, an LV2 bundle, a
VST3 bundle and a CLAP plug-in, each where its hosts look, and the marlune
command: an offline renderer, preset tools and a standalone player on JACK.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are read off the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/generated/debian/postrm)
# The maintainer script executable, as dpkg wants it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${package_prefix})
include(CPack)
