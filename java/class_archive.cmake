# Makes the plugin's class-data archive: the JDK and plugin classes that the host's calls load, parsed,
# verified and laid out once, for the VM to map at every start instead. The archive names the jar by
# its absolute path and records its size and time, so it is made for the jar where it will be used and
# again whenever the jar changes; the VM ignores one that does not fit (see platform/java/jvm.h). The
# class list stays beside it (mcplugin.classlist): an installed program's archive is made from it
# where the jar is installed (dist/make-class-archive), as no training runs there.
#
#   cmake -DJAVA=/path/to/java -DJAR=/abs/mcplugin.jar -DARCHIVE=/abs/mcplugin.jsa -P class_archive.cmake
foreach(var JAVA JAR ARCHIVE)
  if(NOT ${var})
    message(FATAL_ERROR "class_archive.cmake: ${var} is not set")
  endif()
endforeach()
string(REGEX REPLACE "\\.jsa$" "" base "${ARCHIVE}")
set(classlist "${base}.classlist")
set(part "${ARCHIVE}.part")
file(REMOVE "${classlist}" "${part}")

function(run_java what)
  execute_process(COMMAND "${JAVA}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    file(REMOVE "${classlist}" "${part}")
    message(FATAL_ERROR "class_archive.cmake: ${what} failed (${result}):\n${out}")
  endif()
endfunction()

# The training run makes the host's calls; the list it leaves is what the archive holds.
run_java("the training run" -Xshare:off "-XX:DumpLoadedClassList=${classlist}" -cp "${JAR}"
         addoninstaller.host.ClassArchiveTraining)
# The launcher's helper and the training classes are the training run's own: the host loads neither.
file(READ "${classlist}" lines)
string(REGEX REPLACE "\n(sun/launcher/|addoninstaller/host/ClassArchiveTraining)[^\n]*" "" lines "${lines}")
file(WRITE "${classlist}" "${lines}")
# G1 and the host's heap size: the heap objects are laid out where the host's VM maps them, with no
# relocation (another collector at the dump would leave them out).
run_java("dumping the archive" -Xshare:dump -XX:+UseG1GC -Xmx64m "-XX:SharedClassListFile=${classlist}"
         "-XX:SharedArchiveFile=${part}" -cp "${JAR}")
file(RENAME "${part}" "${ARCHIVE}")
