# Reads the shared libraries two test programs load (ldd): the headless one must load none of
# GLFW, GLES2 and OpenAL, the device one all three, which shows that the check can see them.
# Run by ctest with -DHEADLESS=<program> -DDEVICE=<program>.
set(devices glfw GLESv2 openal)
foreach(role HEADLESS DEVICE)
  execute_process(COMMAND ldd "${${role}}" RESULT_VARIABLE rc OUTPUT_VARIABLE libs
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd ${${role}} failed:\n${err}")
  endif()
  foreach(device ${devices})
    if(libs MATCHES "lib${device}[.]so")
      set(loads TRUE)
    else()
      set(loads FALSE)
    endif()
    if(role STREQUAL "HEADLESS" AND loads)
      message(FATAL_ERROR "the headless tests load lib${device}:\n${libs}")
    elseif(role STREQUAL "DEVICE" AND NOT loads)
      message(FATAL_ERROR "the device tests do not load lib${device}, so the check cannot see it:\n${libs}")
    endif()
  endforeach()
endforeach()
message(STATUS "the headless tests load no window, GL or sound library")
