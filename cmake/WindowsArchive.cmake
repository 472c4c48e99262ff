# Packs marlune-VERSION-windows.zip: both VST 2.4 DLLs, the 64-bit VST3 bundle and CLAP file, and
# the note on where each goes. Run by the windows_archive target with VERSION, WIN32_BUILD,
# WIN64_BUILD, NOTE and OUTPUT set.
foreach(file IN ITEMS "${WIN32_BUILD}/Marlune.dll" "${WIN64_BUILD}/Marlune.dll"
    "${WIN64_BUILD}/Marlune.clap" "${WIN64_BUILD}/Marlune.vst3/Contents/x86_64-win/Marlune.vst3")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: the Windows cross builds come first (scripts/build.sh)")
  endif()
endforeach()

set(name "marlune-${VERSION}-windows")
set(stage "${OUTPUT}.stage/${name}")
file(REMOVE_RECURSE "${OUTPUT}.stage")
file(MAKE_DIRECTORY "${stage}/vst2-32bit" "${stage}/vst2-64bit"
  "${stage}/Marlune.vst3/Contents/x86_64-win")
file(COPY "${WIN32_BUILD}/Marlune.dll" DESTINATION "${stage}/vst2-32bit")
file(COPY "${WIN64_BUILD}/Marlune.dll" DESTINATION "${stage}/vst2-64bit")
file(COPY "${WIN64_BUILD}/Marlune.clap" DESTINATION "${stage}")
# Only the module: a settings file the tests' instances wrote beside it stays behind.
file(COPY "${WIN64_BUILD}/Marlune.vst3/Contents/x86_64-win/Marlune.vst3"
  DESTINATION "${stage}/Marlune.vst3/Contents/x86_64-win")
set(MARLUNE_VERSION "${VERSION}")
configure_file("${NOTE}" "${stage}/INSTALL.txt" @ONLY NEWLINE_STYLE CRLF)

file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUTPUT}" --format=zip "${name}"
  WORKING_DIRECTORY "${OUTPUT}.stage" RESULT_VARIABLE packed)
file(REMOVE_RECURSE "${OUTPUT}.stage")
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "cannot write ${OUTPUT}")
endif()
message(STATUS "Wrote ${OUTPUT}")
