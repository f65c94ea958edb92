# Writes the manual page varnelta.1 (and varnelta.1.gz) from the command's own help: help2man
# reads `varnelta --help` and `varnelta --version`; every command's `varnelta COMMAND --help`
# becomes a subsection of COMMANDS; man/varnelta.h2m adds the environment, files and see-also
# sections.
# cmake -DVARNELTA=path/to/varnelta -DHELP2MAN=path/to/help2man -DOUTPUT=path/varnelta.1 -P WriteManPage.cmake
foreach(var VARNELTA HELP2MAN OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WriteManPage.cmake needs -D${var}=...")
  endif()
endforeach()

# The program's run-time settings must not colour the text.
set(ENV{VARNELTA_HOME} "")
execute_process(COMMAND ${VARNELTA} --help OUTPUT_VARIABLE usage RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "varnelta --help failed (${rc})")
endif()

# The commands are the indented words of the "Commands:" block.
string(REGEX REPLACE ".*\nCommands:\n" "" block "${usage}")
string(REGEX REPLACE "\n\n.*" "" block "${block}")
string(REPLACE "\n" ";" block_lines "${block}")
set(commands "")
foreach(line IN LISTS block_lines)
  if(line MATCHES "^  ([a-z][a-z-]*)( |$)")
    list(APPEND commands ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "no commands found in varnelta --help")
endif()

set(include_text "[COMMANDS]\nEach command prints its own help with \\fBvarnelta\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR:\n")
foreach(command IN LISTS commands)
  execute_process(COMMAND ${VARNELTA} ${command} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "varnelta ${command} --help failed (${rc})")
  endif()
  # Plain text for troff: backslashes escaped, no line may start with a control character.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(APPEND include_text ".SS \"${command}\"\n.nf\n${text}.fi\n")
endforeach()
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
file(WRITE ${out_dir}/varnelta-commands.h2m "${include_text}")

get_filename_component(here ${CMAKE_SCRIPT_MODE_FILE} DIRECTORY)
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1
          "--name=record with the VARNELTA measuring unit and read its recordings"
          --include=${here}/varnelta.h2m --include=${out_dir}/varnelta-commands.h2m
          --output=${OUTPUT} ${VARNELTA}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed (${rc})")
endif()
# help2man reads an item whose text starts on the next line as two paragraphs of the item before
# it ("pretrigger arm|status|read OUTPUT|stop"): make it an item of its own.
file(READ ${OUTPUT} page)
string(REGEX REPLACE "\n\\.IP\n([a-z][^\n]*)\n\\.IP\n" "\n.TP\n\\1\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")
execute_process(COMMAND gzip -9nf -k ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip of ${OUTPUT} failed (${rc})")
endif()
