# The release build optimises with a profile of the engineer's step, recorded
# by scripts/step-profile into cmake/step.proftext: clang then lays the step's
# hot paths out straight and keeps its cold ones aside. That takes about a
# quarter off an ordinary step and a fifth off the race's first, whose code
# runs cold. A function changed since the recording builds as if it had no
# profile, so a stale one only loses what it gained; record it again after
# the step's code changed much.
option(WENDIVALO_STEP_PROFILE "Optimise with the engineer step's recorded profile (clang)" OFF)
option(WENDIVALO_STEP_PROFILE_RECORD "Build with the counters that record that profile (clang)" OFF)
set(WENDIVALO_STEP_PROFILE_TEXT "${PROJECT_SOURCE_DIR}/cmake/step.proftext")

# Sets <out> to the build folder's file for the kept <source>, named by the
# source's content (step-<hash>.<ext>), and removes the files of older
# contents; the caller makes it when it does not exist yet. CMake configures
# again when the source changes.
function(wendivalo_named_by_content source ext out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  file(SHA256 "${source}" hash)
  string(SUBSTRING "${hash}" 0 16 hash)
  set(named "${CMAKE_BINARY_DIR}/step-${hash}.${ext}")
  if(NOT EXISTS "${named}")
    file(GLOB older "${CMAKE_BINARY_DIR}/step-*.${ext}")
    if(older)
      file(REMOVE ${older})
    endif()
  endif()
  set(${out} "${named}" PARENT_SCOPE)
endfunction()

if(WENDIVALO_STEP_PROFILE OR WENDIVALO_STEP_PROFILE_RECORD)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the step profile needs clang (WENDIVALO_STEP_PROFILE, WENDIVALO_STEP_PROFILE_RECORD)")
  endif()
endif()

if(WENDIVALO_STEP_PROFILE_RECORD)
  add_compile_options(-fprofile-instr-generate)
  add_link_options(-fprofile-instr-generate)
elseif(WENDIVALO_STEP_PROFILE)
  # clang reads only the indexed form, which belongs to one LLVM version: it is
  # made from the kept text by the llvm-profdata of clang's own version.
  string(REGEX MATCH "^[0-9]+" llvm_major "${CMAKE_CXX_COMPILER_VERSION}")
  find_program(WENDIVALO_LLVM_PROFDATA NAMES llvm-profdata-${llvm_major} llvm-profdata REQUIRED)
  # Named by its content, so that a new recording changes every compile line
  # and the build compiles again.
  wendivalo_named_by_content("${WENDIVALO_STEP_PROFILE_TEXT}" profdata step_profile)
  if(NOT EXISTS "${step_profile}")
    execute_process(
      COMMAND "${WENDIVALO_LLVM_PROFDATA}" merge -o "${step_profile}" "${WENDIVALO_STEP_PROFILE_TEXT}"
      RESULT_VARIABLE merged ERROR_VARIABLE merge_error)
    if(NOT merged EQUAL 0)
      message(FATAL_ERROR "cannot read the step profile ${WENDIVALO_STEP_PROFILE_TEXT}: ${merge_error}")
    endif()
  endif()
  add_compile_options(-fprofile-instr-use=${step_profile} -Wno-profile-instr-unprofiled
                      -Wno-profile-instr-out-of-date -Wno-profile-instr-missing)

  # The step's functions, recorded by scripts/step-order into cmake/step.order
  # (the race's first tick's first), are linked side by side at the start of
  # the code: spread over the program they spanned twice the pages, and a
  # first tick that starts cold pays for each page as well as for each line.
  # A name the program lacks is passed over, so a stale list only loses what
  # it gained. The copy is named by its content, so that a new recording
  # links again.
  set(step_order_text "${PROJECT_SOURCE_DIR}/cmake/step.order")
  wendivalo_named_by_content("${step_order_text}" order step_order)
  if(NOT EXISTS "${step_order}")
    configure_file("${step_order_text}" "${step_order}" COPYONLY)
  endif()
  add_compile_options(-ffunction-sections)
  add_link_options(
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--symbol-ordering-file=${step_order},--no-warn-symbol-ordering>")
endif()
