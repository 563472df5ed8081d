# vexm_windows_program(TARGET DESCRIPTION): what a Windows program carries besides its code: a manifest
# (UTF-8 as the process's code page, so that arguments and paths with any character work; long paths),
# the program's icon and a version resource. Elsewhere it does nothing.
function(vexm_windows_program target description)
  if(NOT WIN32 OR NOT CMAKE_RC_COMPILER)
    return()
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/packaging/windows)
  set(VEXM_RC_NAME ${target})
  set(VEXM_RC_DESCRIPTION "${description}")
  set(VEXM_RC_FILE_NAME ${target}.exe)
  set(VEXM_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  string(REPLACE "." "," VEXM_RC_VERSION_COMMAS ${VEXM_RC_VERSION})
  set(VEXM_RC_ICON ${dir}/vexmira.ico)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(VEXM_RC_MANIFEST ${out}/${target}.manifest)
  configure_file(${dir}/vexmira.manifest.in ${VEXM_RC_MANIFEST} @ONLY)
  configure_file(${dir}/program.rc.in ${out}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/${target}.rc)
  # windres reads the manifest and the icon itself: a change of either makes the resources again.
  set_property(SOURCE ${out}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS ${VEXM_RC_MANIFEST} ${VEXM_RC_ICON})
  if(MSVC)
    # The manifest comes from the resources, not from the linker.
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()

# A Windows release carries no symbol table and no debugging sections (here, not in the toolchain file's
# first flags, so that a build directory made before keeps up), and none of the code it never calls: every
# program links the standard library statically, most of which it does not use.
if(MINGW)
  add_compile_options($<$<CONFIG:Release,MinSizeRel>:-ffunction-sections> $<$<CONFIG:Release,MinSizeRel>:-fdata-sections>)
  add_link_options($<$<CONFIG:Release,MinSizeRel>:-s> $<$<CONFIG:Release,MinSizeRel>:-Wl,--gc-sections>)
endif()

# vexm_static_qt(TARGET [TRANSLATIONS]): a program built against a static Qt (the Windows build) carries
# inside it what a shared Qt finds at run time: the windows platform, the offscreen one (the tests, and a
# program started with -platform offscreen) and the windowsvista style; with TRANSLATIONS, Qt's own
# Portuguese texts (qtbase_pt_BR.qm of the build machine's Qt, package qt6-translations-l10n) as the
# resource ":/qt_translations/qtbase_pt_BR.qm". With a shared Qt it does nothing.
function(vexm_static_qt target)
  if(NOT TARGET Qt6::Core)
    return()
  endif()
  get_target_property(qt_type Qt6::Core TYPE)
  if(NOT qt_type STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  if(WIN32)
    qt_import_plugins(${target} INCLUDE Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin
      Qt6::QWindowsVistaStylePlugin)
  else()
    qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
  endif()
  if("TRANSLATIONS" IN_LIST ARGN)
    find_file(VEXM_QT_PT_BR qtbase_pt_BR.qm PATHS /usr/share/qt6/translations
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(VEXM_QT_PT_BR)
      get_filename_component(qm_dir ${VEXM_QT_PT_BR} DIRECTORY)
      qt_add_resources(${target} qt_translations PREFIX /qt_translations BASE ${qm_dir}
        FILES ${VEXM_QT_PT_BR})
    else()
      message(WARNING "qtbase_pt_BR.qm not found (package qt6-translations-l10n): ${target}'s Qt dialogs "
        "will speak English")
    endif()
  endif()
endfunction()
