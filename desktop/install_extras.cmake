# Run by cmake --install after the programs and the icons: the desktop entry pointing at the
# installed program, the links bin/tavrin and bin/tavrin-clicks for the terminal, the help file
# tavrin.chm, compiled from docs/help when a CHM compiler is on the PATH, and the desktop's caches
# brought up to date.

set(program "${CMAKE_INSTALL_PREFIX}/${TAVRIN_PROGRAM_FOLDER}/tavrin")
string(RANDOM LENGTH 10 tag)
set(stage "${TAVRIN_STAGE}-${tag}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")

# The desktop entry. Exec takes the path as one argument: quoted when it holds anything but plain
# characters, with the quoting's escapes and then the string escapes of the entry's format; the
# template adds %f, the file that the file manager opens with Tavrin, nothing when started from
# the menu.
set(argument "${program}")
if(argument MATCHES "[^A-Za-z0-9_./+,:=@-]")
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    string(REPLACE "`" "\\`" argument "${argument}")
    string(REPLACE "$" "\\$" argument "${argument}")
    string(REPLACE "\\" "\\\\" argument "${argument}")
    set(argument "\"${argument}\"")
endif()
string(REPLACE "%" "%%" TAVRIN_EXEC "${argument}")
string(REPLACE "\\" "\\\\" TAVRIN_TRY_EXEC "${program}")
configure_file("${TAVRIN_DESKTOP_TEMPLATE}" "${stage}/tavrin.desktop" @ONLY)
file(INSTALL "${stage}/tavrin.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")

# The links for the terminal, relative so that the folder can be moved whole; the program finds
# its own folder through its link.
foreach(name tavrin tavrin-clicks)
    file(CREATE_LINK "../${TAVRIN_PROGRAM_FOLDER}/${name}" "${stage}/${name}" SYMBOLIC)
    file(INSTALL "${stage}/${name}" DESTINATION "${CMAKE_INSTALL_PREFIX}/bin")
endforeach()

# The help file. The sources are UTF-8; CHM viewers read a Japanese help's contents and title in
# its code page, so the compiler is given the sources in Windows-31J. xchm's HTML renderer breaks
# lines only at spaces, which Japanese text has none of, so the pages are given marks of no width
# where their text may break (tavrin-help-pages).
find_program(chmcmd NAMES chmcmd PATHS ENV PATH NO_DEFAULT_PATH)
find_program(iconv NAMES iconv PATHS ENV PATH NO_DEFAULT_PATH)
set(help_missing "")
if(NOT chmcmd)
    set(help_missing "no CHM compiler (chmcmd, from Debian's fp-utils) was found")
elseif(NOT iconv)
    set(help_missing "iconv, which converts the help's sources, was not found")
else()
    file(MAKE_DIRECTORY "${stage}/help")
    execute_process(COMMAND "${TAVRIN_HELP_PAGES}" "${TAVRIN_HELP_SOURCES}" "${stage}/marked"
        RESULT_VARIABLE marked ERROR_VARIABLE why)
    if(NOT marked EQUAL 0)
        set(help_missing "its pages could not be prepared: ${why}")
    endif()
    file(GLOB help_sources "${stage}/marked/*")
    foreach(source ${help_sources})
        if(help_missing)
            break()
        endif()
        get_filename_component(name "${source}" NAME)
        if(name MATCHES "\\.gif$")
            file(COPY "${source}" DESTINATION "${stage}/help")
            continue()
        endif()
        file(READ "${source}" text)
        string(REPLACE "charset=utf-8" "charset=Shift_JIS" text "${text}")
        file(WRITE "${source}" "${text}")
        execute_process(
            COMMAND "${iconv}" -f UTF-8 -t CP932 -o "${stage}/help/${name}" "${source}"
            RESULT_VARIABLE converted ERROR_VARIABLE why)
        if(NOT converted EQUAL 0)
            set(help_missing "${name} could not be converted: ${why}")
        endif()
    endforeach()
    if(NOT help_missing)
        execute_process(COMMAND "${chmcmd}" tavrin.hhp
            WORKING_DIRECTORY "${stage}/help"
            RESULT_VARIABLE compiled OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT compiled EQUAL 0 OR NOT EXISTS "${stage}/help/tavrin.chm")
            set(help_missing "chmcmd could not compile it: ${output}")
        endif()
    endif()
endif()
if(help_missing)
    message(STATUS "Not installing the help file tavrin.chm: ${help_missing}. "
                   "Tavrin is installed without it; its Help command then opens nothing.")
else()
    file(INSTALL "${stage}/help/tavrin.chm"
         DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVRIN_PROGRAM_FOLDER}")
endif()
file(REMOVE_RECURSE "${stage}")

# The desktop's caches of the entries' types and of the icons, where their tools are installed:
# without the first, file managers do not offer Tavrin under Open With. A staged install
# (DESTDIR) leaves them to the package's own triggers.
if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
    find_program(update_desktop_database NAMES update-desktop-database PATHS ENV PATH
                 NO_DEFAULT_PATH)
    if(update_desktop_database)
        execute_process(
            COMMAND "${update_desktop_database}" -q "${CMAKE_INSTALL_PREFIX}/share/applications"
            RESULT_VARIABLE updated ERROR_VARIABLE why)
        if(NOT updated EQUAL 0)
            message(STATUS "update-desktop-database failed: ${why}")
        endif()
    else()
        message(STATUS "update-desktop-database (desktop-file-utils) is not installed: file "
                       "managers may not offer Tavrin for WAV files until the desktop's caches "
                       "are next refreshed.")
    endif()
    find_program(gtk_update_icon_cache NAMES gtk-update-icon-cache gtk4-update-icon-cache
                 PATHS ENV PATH NO_DEFAULT_PATH)
    if(gtk_update_icon_cache)
        execute_process(
            COMMAND "${gtk_update_icon_cache}" -q -f -t "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor"
            RESULT_VARIABLE updated ERROR_VARIABLE why)
        if(NOT updated EQUAL 0)
            message(STATUS "gtk-update-icon-cache failed: ${why}")
        endif()
    endif()
endif()

message(STATUS "Tavrin is installed in ${CMAKE_INSTALL_PREFIX}/${TAVRIN_PROGRAM_FOLDER}: its two "
               "working copies go there too and take twice the size of the file it opens.")
