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
# first flags, so that a build directory made before keeps up).
if(MINGW)
  add_link_options($<$<CONFIG:Release,MinSizeRel>:-s>)
endif()
