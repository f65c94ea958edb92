# Where `cmake --install` puts things (GNUInstallDirs), and the paths the programs derive from
# their own location at run time, so that an installed tree can be moved to any prefix.
include(GNUInstallDirs)

# The device library and the bridge drivers: a folder of the project's own, never the system
# library path, reached through the programs' $ORIGIN-relative run path. On a multiarch system
# it lies in the architecture's library folder (lib/x86_64-linux-gnu/varnelta) whatever the
# prefix, as a Debian package puts private libraries.
if(CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND CMAKE_LIBRARY_ARCHITECTURE)
  set(VARNELTA_INSTALL_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/varnelta)
else()
  set(VARNELTA_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/varnelta)
endif()
# Language files (Lang/) and other read-only data.
set(VARNELTA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/varnelta)

foreach(dir CMAKE_INSTALL_BINDIR VARNELTA_INSTALL_PRIVATE_LIBDIR VARNELTA_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix (it is ${${dir}})")
  endif()
endforeach()
file(RELATIVE_PATH VARNELTA_BIN_TO_PRIVATE_LIBDIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VARNELTA_INSTALL_PRIVATE_LIBDIR})
file(RELATIVE_PATH VARNELTA_BIN_TO_DATADIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VARNELTA_INSTALL_DATADIR})
