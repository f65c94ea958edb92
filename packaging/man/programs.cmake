# The manual pages of the desktop programs, written from program.1.in (included by
# packaging/CMakeLists.txt; sets VARNELTA_PROGRAM_MANPAGES to the compressed pages).
set(unit_environment [=[.TP
.B VARNELTA_FTD2XX
The USB bridge driver: a path, or a library name looked for beside the device library first.
Without it the bridge vendor's \fIlibftd2xx.so\fR is used when installed, else the suite's own
libftdi1 bridge; \fBlibftd2xx_sim.so\fR is the simulated unit.
.TP
.B VARNELTA_SIM
The simulated unit's signals, for example \fBch1=sine:1000:1.0;ch2=square:500:0.5:0.2\fR.]=])

set(ZELK72P_SUMMARY "oscilloscope, data logger and pre-trigger recorder for the VARNELTA measuring unit")
set(ZELK72P_SYNOPSIS "[\\fB\\-\\-home\\fR \\fIDIR\\fR]")
set(ZELK72P_DESCRIPTION "The main program of the VARNELTA suite: a two-channel digital storage oscilloscope with
FFT viewer, spectrogram and X-Y view; in the data-logger mode it streams both channels into a
file; in the pre-trigger mode the unit captures a record by itself, which the program reads out
later.")
set(ZELK72P_ENVIRONMENT "${unit_environment}")
set(ZELK72P_FILES "the settings file \\fIPRM.vqz\\fR and the logger history \\fIDLSYS.log\\fR")

set(ZELK72P_Analyzer_SUMMARY "play back, search and measure VARNELTA recordings")
set(ZELK72P_Analyzer_SYNOPSIS "[\\fB\\-\\-home\\fR \\fIDIR\\fR] [\\fIFILE\\fR]")
set(ZELK72P_Analyzer_DESCRIPTION "The Data Analyzer opens logger recordings and pre-trigger recordings, plays them back screen
by screen, searches them for trigger crossings and measures them. A \\fIFILE\\fR named on the
command line opens after the start as File > Open would open it.")
set(ZELK72P_Analyzer_ENVIRONMENT "")
set(ZELK72P_Analyzer_FILES "the settings files \\fIparam.vqz\\fR and \\fIex_param.vqz\\fR")

set(ZELK72P_PointDetector_SUMMARY "analyse a saved VARNELTA oscilloscope screen between two points")
set(ZELK72P_PointDetector_SYNOPSIS "[\\fB\\-\\-home\\fR \\fIDIR\\fR] [\\fIFILE.rep\\fR]")
set(ZELK72P_PointDetector_DESCRIPTION "The Point Detector opens the point-data files the main program saves and shows that screen
with cursors, measurements and the windowed spectrum of the stretch between the two X cursors. A
\\fIFILE\\fR named on the command line opens after the start as File > Open would open it.")
set(ZELK72P_PointDetector_ENVIRONMENT "")
set(ZELK72P_PointDetector_FILES "the settings files \\fIparamPD.vqz\\fR and \\fIex_paramPD.vqz\\fR")

set(ZELK72P_Util_SUMMARY "trim the input offsets of the VARNELTA measuring unit")
set(ZELK72P_Util_SYNOPSIS "[\\fB\\-\\-home\\fR \\fIDIR\\fR]")
set(ZELK72P_Util_DESCRIPTION "The maintenance tool has the unit trim the offsets of its input ranges and store them, and
returns the unit to its factory data.")
set(ZELK72P_Util_ENVIRONMENT "${unit_environment}")
set(ZELK72P_Util_FILES "the settings file \\fIPRMMainte.vqz\\fR")

set(VARNELTA_PROGRAM_MANPAGES "")
foreach(PROGRAM ZELK72P ZELK72P_Analyzer ZELK72P_PointDetector ZELK72P_Util)
  if(NOT TARGET ${PROGRAM})
    continue()
  endif()
  set(SUMMARY "${${PROGRAM}_SUMMARY}")
  set(SYNOPSIS "${${PROGRAM}_SYNOPSIS}")
  set(DESCRIPTION "${${PROGRAM}_DESCRIPTION}")
  set(ENVIRONMENT "${${PROGRAM}_ENVIRONMENT}")
  set(FILES "${${PROGRAM}_FILES}")
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${PROGRAM}.1)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/man/program.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9nf -k ${page}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${PROGRAM}.1")
  list(APPEND VARNELTA_PROGRAM_MANPAGES ${page}.gz)
endforeach()
